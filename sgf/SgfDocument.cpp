/*
 * Opens an SGF file in a document; the document adopts games only after a successful read.
 */
#include "model/GameDocument.h"
#include "sgf/SgfFile.h"

namespace kalvano {

bool OpenInDocument(GameDocument& document, const std::string& path) {
    if (!ReadFile(document.collection, path)) return false;
    document.ForgetReplacedGames();
    document.AdoptCurrentGame(true);
    return true;
}

}  // namespace kalvano
