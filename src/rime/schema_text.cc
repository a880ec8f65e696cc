#include "rime/schema_text.h"

#include <algorithm>

#include "rime/yaml_text.h"

namespace tabulor::rime {
namespace {

// Rime's input of symbols: "/" and a name.
constexpr std::string_view kSymbolPattern = "^/([0-9]0?|[A-Za-z]+)$";

// The punctuation of the default settings, without the keys: a key character that stands alone
// would otherwise get punctuation among its candidates. An empty list gives none.
std::string PunctuationOf(std::string_view shape, std::string_view keys) {
  std::string text = "  " + std::string(shape) + ":\n";
  text += "    __include: symbols:/punctuator/" + std::string(shape) + "?\n";
  for (char key : keys) text += "    " + YamlQuoted(std::string_view(&key, 1)) + ": []\n";
  return text;
}

// The recognizer's patterns. The default ones (e-mail addresses, URLs, upper-case words) may
// take input that a code of upper-case letters or punctuation spells, before the speller's
// segment; they are kept only where every key is a lower-case letter or a digit.
std::string RecognizerOf(const TSchemaSettings& settings) {
  bool plain_keys = std::all_of(settings.alphabet.begin(), settings.alphabet.end(),
                                [](char key) { return (key >= 'a' && key <= 'z') || (key >= '0' && key <= '9'); });
  bool symbols = settings.alphabet.find('/') == std::string::npos;
  std::string text = "recognizer:\n";
  if (!plain_keys && !symbols) return text + "  patterns: {}\n";
  if (plain_keys) text += "  __include: default:/recognizer?\n";
  text += "  patterns:\n";
  if (plain_keys) text += "    __include: default:/recognizer/patterns?\n";
  if (symbols) text += "    punct: " + YamlQuoted(kSymbolPattern) + "\n";
  return text;
}

}  // namespace

std::string SchemaText(const TSchemaSettings& settings) {
  std::string on_with_rules = settings.encoder ? "true" : "false";
  std::string text = "# Rime schema, written by tabulor-rime\n";
  text += "schema:\n";
  text += "  schema_id: " + YamlQuoted(settings.id) + "\n";
  text += "  name: " + YamlQuoted(settings.name) + "\n";
  text += "  version: \"1\"\n";
  text +=
      "switches:\n"
      "  - name: ascii_mode\n"
      "    reset: 0\n"
      "    states: [中文, 西文]\n"
      "  - name: full_shape\n"
      "    states: [半角, 全角]\n"
      "  - name: ascii_punct\n"
      "    states: [。，, ．，]\n"
      "engine:\n"
      "  processors:\n"
      "    - ascii_composer\n"
      "    - speller\n"
      "    - recognizer\n"
      "    - key_binder\n"
      "    - punctuator\n"
      "    - selector\n"
      "    - navigator\n"
      "    - express_editor\n"
      "  segmentors:\n"
      "    - ascii_segmentor\n"
      "    - matcher\n"
      "    - abc_segmentor\n"
      "    - punct_segmentor\n"
      "    - fallback_segmentor\n"
      "  translators:\n"
      "    - punct_translator\n"
      "    - table_translator\n";
  text += "speller:\n";
  text += "  alphabet: " + YamlQuoted(settings.alphabet) + "\n";
  text += "  delimiter: " + YamlQuoted(settings.delimiter) + "\n";
  text += "  max_code_length: " + std::to_string(settings.max_code_length) + "\n";
  text += "translator:\n";
  text += "  dictionary: " + YamlQuoted(settings.id) + "\n";
  text += "  enable_charset_filter: false\n";
  text += "  enable_encoder: " + on_with_rules + "\n";
  text += "  encode_commit_history: " + on_with_rules + "\n";
  text += "  max_phrase_length: 4\n";
  text += "  enable_user_dict: true\n";
  text += "  enable_sentence: true\n";
  text += "  enable_completion: true\n";
  text += "punctuator:\n";
  text += "  __include: symbols:/punctuator?\n";
  if (!settings.punctuation.empty()) {
    text += PunctuationOf("full_shape", settings.punctuation);
    text += PunctuationOf("half_shape", settings.punctuation);
  }
  text += "key_binder:\n";
  text += "  __include: default:/key_binder?\n";
  return text + RecognizerOf(settings);
}

}  // namespace tabulor::rime
