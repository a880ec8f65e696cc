// The key prompts of libime's text table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ime/libime/key_set.h"
#include "source/entry.h"

namespace tabulor::fcitx5 {

/// One key prompt: the key and the word that labels it, both UTF-8.
struct TCharPrompt {
  std::string key;
  std::string word;
};

/// The key prompts of the SCIM table, one for each one-key code, taken from the one-key
/// entries of `list` among those `written` (entry numbers), as the converter sorts them; in the
/// byte order of their keys. Keys outside `keys`, which libime would drop,
/// are left out.
std::vector<TCharPrompt> CharPrompts(const source::TEntryList& list,
                                     const std::vector<std::uint32_t>& written,
                                     const ime::libime::TKeySet& keys);

}  // namespace tabulor::fcitx5
