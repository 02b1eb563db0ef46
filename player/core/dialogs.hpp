// The file dialogs' texts as the system takes and gives them: the filter in its NUL form, and
// the names of a choice of several files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvel::player {

// The files a confirmed dialog's buffer names: one full path, or (several chosen) the folder
// followed by each name, NUL-separated and ended by an empty text.
std::vector<std::string> chosenFiles(std::string_view fileBuffer);

// "|" becomes NUL, and two NULs end the list.
std::string dialogFilter(std::string_view filter);

}  // namespace orvel::player
