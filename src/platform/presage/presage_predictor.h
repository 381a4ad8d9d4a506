#pragma once
// The n-gram word predictor (Debian's libpresage) behind WordPredictor, run with a
// configuration of Quovel's own: the database of the chosen language, read only; no
// online learning; the user's learned words only while learning is on, in the file the
// settings name. Its configuration is handed over in memory, so that nothing is written
// to the disk for it, and no profile is ever saved.

#include <memory>
#include <optional>
#include <string>

#include "platform/presage/word_list.h"
#include "platform/result.h"
#include "platform/word_predictor.h"

namespace quovel {

// The folder of the shipped databases (database_<language>.db).
inline constexpr const char* kPresageDataFolder = "/usr/share/presage/";

// The configuration text for these settings, with the database found in dataFolder.
std::string PresageConfiguration(const PredictorSettings& settings, const std::string& dataFolder);

// The database file of a language; nullopt when the folder has none for it.
std::optional<std::string> PresageDatabase(const std::string& language,
                                           const std::string& dataFolder);

// Loads the engine's library, once for the run; a failure says which library is missing.
Result<> PresageInstalled();

// Opens the engine (its library, the database, and the language's word list in
// wordListFolder when one is installed); throws when the library cannot be loaded or the
// database opened.
std::unique_ptr<WordPredictor> OpenPresagePredictor(
    const PredictorSettings& settings, const std::string& dataFolder = kPresageDataFolder,
    const std::string& wordListFolder = kWordListFolder);

}  // namespace quovel
