/*
 * Builds a tree from YAML lines in two steps. BlockLines first reduces them to the lines that
 * carry structure, each with its indentation; TYamlParser then descends through these recursively,
 * its methods sharing one position, next_. A value on its key's line becomes a node in InlineNode,
 * one on later lines through Nested. The steps work on views into the caller's lines, while the
 * finished tree holds its own strings. Lines that fit no form are passed over or end their block;
 * nothing here throws on them.
 */
#include "import/yaml_tree.h"

#include "import/line_reader.h"

namespace tabulor::import {
namespace {

// A line with its indentation, its comment and the blanks around it gone.
struct TBlockLine {
  // Counts leading spaces only. `text` points into the caller's TYamlLine, which must outlive the
  // parsing.
  std::size_t indent = 0;
  std::string_view text;
  std::uint64_t number = 0;
};

// The text without a comment: "#" at its start or after a blank, outside quotes.
std::string_view WithoutComment(std::string_view text) {
  char quote = '\0';
  for (std::size_t at = 0; at < text.size(); ++at) {
    char c = text[at];
    if (quote != '\0') {
      if (c == quote) quote = '\0';
    } else if (c == '"' || c == '\'') {
      // A quote opens only where a value can begin, so the apostrophe in "a: don't # x" is plain
      // text and the comment after it is still cut.
      if (at == 0 || text[at - 1] == ' ' || text[at - 1] == '[' || text[at - 1] == ',') quote = c;
    } else if (c == '#' && (at == 0 || text[at - 1] == ' ' || text[at - 1] == '\t')) {
      return text.substr(0, at);
    }
  }
  return text;
}

// The first character decides, so "|-" and ">+" count too.
bool IsBlockScalarMark(std::string_view value) {
  return !value.empty() && (value.front() == '|' || value.front() == '>');
}

// The lines that carry structure; those of block scalars are left out.
std::vector<TBlockLine> BlockLines(const std::vector<TYamlLine>& lines) {
  std::vector<TBlockLine> kept;
  // The indentation of the line that opened a block scalar, or npos while none is open.
  std::size_t scalar_indent = std::string::npos;
  for (const TYamlLine& line : lines) {
    std::string_view text = line.text;
    std::size_t indent = text.find_first_not_of(' ');
    // Blank lines go before the scalar test, so an empty line inside a block scalar does not end
    // it.
    if (indent == std::string_view::npos) continue;
    if (scalar_indent != std::string::npos) {
      // After "description: |" at indentation 0, lines at 2 are dropped; the next line at 0 closes
      // the scalar and is then handled as structure itself.
      if (indent > scalar_indent) continue;
      scalar_indent = std::string::npos;
    }
    std::string_view content = TrimBlanks(WithoutComment(text.substr(indent)));
    if (content.empty() || content == "---" || content == "...") continue;
    kept.push_back({indent, content, line.number});
    std::size_t colon = content.find(": ");
    std::string_view value = colon == std::string_view::npos ? "" : content.substr(colon + 2);
    // The mark stands after a key or directly after a dash. The line that bears it was kept above,
    // so its key still reaches the tree, with an empty value.
    if (IsBlockScalarMark(TrimBlanks(value)) ||
        (content.starts_with("- ") && IsBlockScalarMark(TrimBlanks(content.substr(2))))) {
      scalar_indent = indent;
    }
  }
  return kept;
}

std::string Unquoted(std::string_view text) {
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
      text.back() == text.front()) {
    std::string_view inner = text.substr(1, text.size() - 2);
    std::string out;
    for (std::size_t at = 0; at < inner.size(); ++at) {
      // Skips the escaping character and keeps the one behind it: "a\"b" in double quotes gives
      // a"b, and 'it''s' gives it's.
      if (text.front() == '"' && inner[at] == '\\' && at + 1 < inner.size()) {
        ++at;
      } else if (text.front() == '\'' && inner[at] == '\'' && at + 1 < inner.size() &&
                 inner[at + 1] == '\'') {
        ++at;
      }
      out += inner[at];
    }
    return out;
  }
  return std::string(text);
}

// A value written on its key's line: a flow sequence or a scalar.
TYamlNode InlineNode(std::string_view text, std::uint64_t number) {
  TYamlNode node;
  node.line = number;
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    std::string_view items = text.substr(1, text.size() - 2);
    // Relies on SplitAt taking each item off the front of `items`. "[4, 10]" gives two nodes, "4"
    // and "10"; "[]" gives none, and neither does the blank rest after a last comma.
    while (!TrimBlanks(items).empty()) {
      std::string_view item = TrimBlanks(SplitAt(items, ","));
      node.list.push_back({Unquoted(item), {}, {}, number});
    }
    return node;
  }
  // Map sends block scalar marks to Nested, so this case arises for list items such as "- |",
  // whose scalar stays empty.
  if (!IsBlockScalarMark(text)) node.scalar = Unquoted(text);
  return node;
}

// Where ": " (or a ":" at the end) splits a mapping line outside quotes; npos where none.
std::size_t KeyEnd(std::string_view text) {
  char quote = '\0';
  for (std::size_t at = 0; at < text.size(); ++at) {
    char c = text[at];
    if (quote != '\0') {
      if (c == quote) quote = '\0';
    } else if ((c == '"' || c == '\'') && at == 0) {
      quote = c;
    } else if (c == ':' && (at + 1 == text.size() || text[at + 1] == ' ')) {
      return at;
    }
  }
  return std::string_view::npos;
}

// The blank after the dash is required, so "-1" is a scalar and no item.
bool IsListItem(std::string_view text) { return text == "-" || text.starts_with("- "); }

// Recursive descent over the reduced lines. Block, Map and List expect next_ to be on their first
// line, which must exist, and leave it on the first line they did not take. Having its own vector
// lets List rewrite lines in place.
class TYamlParser {
 public:
  explicit TYamlParser(std::vector<TBlockLine> lines) : lines_(std::move(lines)) {}

  TYamlNode Document() {
    // Block reads lines_[next_] unchecked, so an empty document must end here.
    if (lines_.empty()) return {};
    return Block(lines_.front().indent);
  }

 private:
  TYamlNode Block(std::size_t indent) {
    if (IsListItem(lines_[next_].text)) return List(indent);
    return Map(indent);
  }

  // The value of a key or item that ends its line: the deeper lines after it, or a sequence
  // at the same indentation as the key.
  TYamlNode Nested(std::size_t indent, bool key_of_map, std::uint64_t number) {
    if (next_ < lines_.size()) {
      const TBlockLine& line = lines_[next_];
      // Under the key "a:" a line "- x" at the same indentation is its value. Under a bare "-" it
      // is the next item, hence key_of_map.
      if (line.indent > indent || (key_of_map && line.indent == indent && IsListItem(line.text))) {
        return Block(line.indent);
      }
    }
    TYamlNode empty;
    empty.line = number;
    return empty;
  }

  TYamlNode Map(std::size_t indent) {
    TYamlNode node;
    node.line = lines_[next_].number;
    while (next_ < lines_.size() && lines_[next_].indent == indent &&
           !IsListItem(lines_[next_].text)) {
      // next_ moves on before the value is parsed, because Nested looks for it from the following
      // line.
      TBlockLine line = lines_[next_++];
      std::size_t end = KeyEnd(line.text);
      if (end == std::string_view::npos) continue;  // no mapping line: passed over
      std::string key = Unquoted(TrimBlanks(line.text.substr(0, end)));
      std::string_view value = TrimBlanks(line.text.substr(end + 1));
      node.map.push_back({key, value.empty() || IsBlockScalarMark(value)
                                   ? Nested(indent, true, line.number)
                                   : InlineNode(value, line.number)});
    }
    return node;
  }

  TYamlNode List(std::size_t indent) {
    TYamlNode node;
    node.line = lines_[next_].number;
    while (next_ < lines_.size() && lines_[next_].indent == indent &&
           IsListItem(lines_[next_].text)) {
      // A reference, because the "- key: value" branch changes the stored line and leaves next_ on
      // it for Map to read again. "- name: x" at indentation 2 becomes "name: x" at 4, so a
      // following "code: y" at 4 joins the same mapping.
      TBlockLine& line = lines_[next_];
      std::string_view content = TrimBlanks(line.text.substr(1));
      if (content.empty()) {
        ++next_;
        node.list.push_back(Nested(indent, false, line.number));
      } else if (KeyEnd(content) != std::string_view::npos) {
        // "- key: value": a mapping whose first line this is, at the indentation of its key.
        line.indent = indent + static_cast<std::size_t>(content.data() - line.text.data());
        line.text = content;
        node.list.push_back(Map(line.indent));
      } else {
        ++next_;
        node.list.push_back(InlineNode(content, line.number));
      }
    }
    return node;
  }

  std::vector<TBlockLine> lines_;
  std::size_t next_ = 0;
};

}  // namespace

// Map keeps repeated keys, and the first one wins here. A scalar or a sequence has an empty `map`
// and gives nullptr. The pointer leads into this tree and lasts only as long as it does.
const TYamlNode* TYamlNode::Find(std::string_view key) const {
  for (const TYamlEntry& entry : map) {
    if (entry.key == key) return &entry.value;
  }
  return nullptr;
}

// Stops at the first key that is missing. An empty path gives this node itself, and sequences
// cannot be stepped into, since Find searches mappings only.
const TYamlNode* TYamlNode::At(std::string_view path) const {
  const TYamlNode* node = this;
  while (node != nullptr && !path.empty()) node = node->Find(SplitAt(path, "/"));
  return node;
}

TYamlNode ParseYaml(const std::vector<TYamlLine>& lines) {
  return TYamlParser(BlockLines(lines)).Document();
}

}  // namespace tabulor::import
