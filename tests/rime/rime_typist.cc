// rime_typist: types codes into a Rime schema through librime's C API and prints what each gives.
//
//   rime_typist USER_DIR SHARED_DIR SCHEMA_ID < codes
//
// Deploys USER_DIR (which must list SCHEMA_ID in its default.yaml or default.custom.yaml), opens
// a session on the schema and, for each line of standard input, clears the composition, types the
// line's keys and prints one line: the code, then a tab and each candidate, tab-separated; or,
// where the keys made Rime commit, the code, "\tcommit\t" and the text committed. Rime's log goes
// to USER_DIR, errors only. Exit status: 0 typed, 1 a bad command line, 2 the schema was not
// deployed.
#include <rime_api.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// The key sequence that types `code`: in Rime's syntax, braces name keys.
std::string KeySequence(const std::string& code) {
  std::string keys;
  for (char key : code) {
    if (key == '{') {
      keys += "{braceleft}";
    } else if (key == '}') {
      keys += "{braceright}";
    } else {
      keys += key;
    }
  }
  return keys;
}

// The line for one code.
std::string Typed(RimeSessionId session, const std::string& code) {
  RimeClearComposition(session);
  std::string line = code;
  if (!RimeSimulateKeySequence(session, KeySequence(code).c_str())) return line + "\tunsimulated";
  RimeCommit commit{};
  RIME_STRUCT_INIT(RimeCommit, commit);
  if (RimeGetCommit(session, &commit)) {
    line += "\tcommit\t";
    line += commit.text != nullptr ? commit.text : "";
    RimeFreeCommit(&commit);
    return line;
  }
  RimeCandidateListIterator iterator = {};
  if (RimeCandidateListBegin(session, &iterator)) {
    while (RimeCandidateListNext(&iterator)) {
      line += '\t';
      line += iterator.candidate.text;
    }
    RimeCandidateListEnd(&iterator);
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: rime_typist USER_DIR SHARED_DIR SCHEMA_ID < codes\n");
    return 1;
  }
  RimeTraits traits{};
  RIME_STRUCT_INIT(RimeTraits, traits);
  traits.user_data_dir = argv[1];
  traits.shared_data_dir = argv[2];
  traits.app_name = "rime.typist";
  traits.log_dir = argv[1];
  traits.min_log_level = 2;  // errors only
  RimeSetup(&traits);
  RimeInitialize(&traits);
  if (RimeStartMaintenance(True)) RimeJoinMaintenanceThread();
  RimeSessionId session = RimeCreateSession();
  char current[256] = {};
  if (!RimeSelectSchema(session, argv[3]) ||
      !RimeGetCurrentSchema(session, current, sizeof current) || std::string(current) != argv[3]) {
    std::fprintf(stderr, "rime_typist: schema '%s' was not deployed\n", argv[3]);
    RimeFinalize();
    return 2;
  }
  for (std::string code; std::getline(std::cin, code);) std::cout << Typed(session, code) << '\n';
  RimeDestroySession(session);
  RimeFinalize();
  return 0;
}
