/*
 * Fills the context's table from a text file of % directives, in one pass. Read handles the head
 * and hands over to ReadKeyNames or ReadCharDef at their begin lines; all three draw on the same
 * line reader, so each goes on where the last one stopped. Entries go through the table builder,
 * which is flushed before they are numbered. Nothing after the end of the first %chardef block is
 * read.
 */
#include "import/line_reader.h"
#include "import/readers.h"
#include "import/table_builder.h"

namespace tabulor::import {
namespace {

constexpr std::string_view kBlanks = " \t";

// A line split at its first blanks: the part before them and the rest, trimmed.
struct TCinLine {
  // Both parts are views of the line, which the next call of Next may overwrite: use or copy them
  // before it.
  std::string_view first;
  std::string_view rest;
};

TCinLine SplitCinLine(std::string_view text) {
  std::string_view rest = text;
  // SplitAt takes the first field off `rest`: "ab  x y" gives "ab" and "x y", the blank inside the
  // rest kept.
  std::string_view first = SplitAt(rest, kBlanks);
  return {first, TrimBlanks(rest)};
}

class TCinReader {
 public:
  TCinReader(const std::string& path, TReadContext& context)
      : lines_(path, context), context_(context), builder_(context.table) {
    builder_.ReserveFor(lines_.Size());
  }

  void Read() {
    std::string_view line;
    while (lines_.Next(line)) {
      std::string_view text = TrimBlanks(line);
      if (text.empty() || text.starts_with('#')) continue;
      TCinLine split = SplitCinLine(text);
      if (split.first == "%chardef" && split.rest == "begin") {
        ReadCharDef();
        // The numbering works on the context's table, not on the builder, so the entries must be
        // flushed first. Close comes last because it sets the line of the context's place to 0.
        builder_.Flush();
        FinishDescription();
        lines_.Close();
        return;
      }
      if (split.first == "%keyname" && split.rest == "begin") {
        ReadKeyNames();
      } else if (split.first == "%cname" && !split.rest.empty()) {
        builder_.SetValue("Name", split.rest, lines_.Lines());
        // From here on %ename is ignored, so %cname wins whichever of the two comes first.
        named_ = true;
      } else if (split.first == "%ename" && !split.rest.empty() && !named_) {
        builder_.SetValue("Name", split.rest, lines_.Lines());
      }
    }
    lines_.Refuse("the file ends before its %chardef begin line");
  }

 private:
  void ReadKeyNames() {
    // The value is recorded at the line of %keyname begin, not at that of its end.
    std::uint64_t first_line = lines_.Lines();
    std::string keys;
    std::string_view line;
    while (lines_.Next(line)) {
      std::string_view text = TrimBlanks(line);
      if (text.empty() || text.starts_with('#')) continue;
      TCinLine split = SplitCinLine(text);
      if (split.first == "%keyname" && split.rest == "end") {
        builder_.SetValue("UsedCodes", keys, first_line);
        return;
      }
      // Only the key itself is kept, not its label: the lines "a 日" and "b 月" give "ab".
      keys += split.first;
    }
    lines_.Refuse("the file ends inside %keyname, before its %keyname end line");
  }

  void ReadCharDef() {
    std::string_view line;
    while (lines_.Next(line)) {
      std::string_view text = TrimBlanks(line);
      if (text.empty() || text.starts_with('#')) continue;
      TCinLine split = SplitCinLine(text);
      if (split.first == "%chardef" && split.rest == "end") return;
      if (split.rest.empty()) {
        context_.Warn(lines_.Path(), lines_.Lines(), 1, "a line without a word, passed over",
                      "no-word");
        continue;
      }
      builder_.Add(split.rest, split.first, 0, lines_.Lines());
    }
    lines_.Refuse(
        "the file ends inside %chardef, before its %chardef end line; it may have "
        "been cut short");
  }

  void FinishDescription() { NumberInFileOrder(context_.table); }

  TLineReader lines_;
  TReadContext& context_;
  TTableBuilder builder_;
  bool named_ = false;
};

}  // namespace

void ReadCinTable(const std::string& path, TReadContext& context) {
  TCinReader(path, context).Read();
}

}  // namespace tabulor::import
