#include "rime/schema_text.h"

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

// The recognizer's patterns: the default ones (e-mail and web addresses, words in capitals), and
// Rime's input of symbols, "/" and a name. They never take the place of a code that the speller
// has taken key by key, whatever keys it holds.
std::string RecognizerOf() {
  return "recognizer:\n"
         "  __include: default:/recognizer?\n"
         "  patterns:\n"
         "    __include: default:/recognizer/patterns?\n"
         "    punct: " +
         YamlQuoted(kSymbolPattern) + "\n";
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
  return text + RecognizerOf();
}

}  // namespace tabulor::rime
