/*
 * Reads and writes the texts of the record: result, game information and variation style at the
 * root, the comment at the current node. ApplyGameInfo also carries its changes over to the
 * document and the board and replays the position. Without a root, the root texts read as empty,
 * ShowVariationMarks gives true and nothing is written to the root.
 */
#include <cmath>

#include "model/GameDocument.h"
#include "text/Text.h"

namespace kalvano {

// A positive margin is a score; 0 is a draw, -1 a resignation and -2 a loss on time. Any other
// value returns false and leaves RE as it was.
bool GameDocument::SetResult(double margin, StoneColor winner) {
    GameNode* root = collection.Root();
    if (root == nullptr) {
        return false;
    }
    std::u16string text = winner == StoneColor::White ? u"W+" : u"B+";
    if (margin > 0.0) {
        // Rounded to the nearest tenth: a float score such as 0.7 is
        // 0.69999... and would otherwise print as 0.6.
        const double capped = std::fmin(margin, 214748364.0);
        const auto tenths = static_cast<std::int64_t>(std::llround(capped * 10.0));
        text += FormatIntDotIntU16(static_cast<int>(tenths / 10), static_cast<int>(tenths % 10));
    } else if (margin == 0.0) {
        // Replaces the prefix as well, so the winner has no effect on a draw.
        text = u"Draw";
    } else if (margin == -1.0) {
        text += u"Resign";
    } else if (margin == -2.0) {
        text += u"Time";
    } else {
        return false;  // no result has this form (NaN included)
    }
    root->SetValue(PropertyId::RE, std::move(text));
    resultSet = true;
    return true;
}

std::u16string GameDocument::ResultText() const {
    const GameNode* root = collection.Root();
    return root == nullptr ? std::u16string{} : root->GetValue(PropertyId::RE);
}

GameInfoTexts GameDocument::ReadGameInfo() const {
    GameInfoTexts texts;
    if (const GameNode* root = collection.Root()) {
        for (std::size_t i = 0; i < kGameInfoProperties.size(); ++i) {
            texts[i] = root->GetValue(kGameInfoProperties[i]);
        }
    }
    return texts;
}

void GameDocument::ApplyGameInfo(const GameInfoTexts& texts) {
    GameNode* root = collection.Root();
    if (root == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < kGameInfoProperties.size(); ++i) {
        const PropertyId id = kGameInfoProperties[i];
        if (texts[i].empty()) {
            // A second copy read from a file would otherwise show up again.
            while (root->RemoveProperty(id)) {
            }
        } else {
            root->SetValue(id, texts[i]);
        }
    }
    TakeRootFacts(*root);
    board.komi = RecordKomi(*root);
    ReplayToCurrent();
}

std::u16string GameDocument::Comment() const {
    return collection.GetCurrentValue(PropertyId::C);
}

void GameDocument::SetComment(const std::u16string& text) {
    // An empty text is kept as an empty comment, also where there was none.
    collection.SetCurrentValue(PropertyId::C, text);
}

// A missing ST counts as shown, like 0 and 1; any other text, such as 2, hides the marks.
bool GameDocument::ShowVariationMarks() const {
    const GameNode* root = collection.Root();
    if (root == nullptr) {
        return true;
    }
    const std::u16string style = root->GetValue(PropertyId::ST);
    return style.empty() || style == u"0" || style == u"1";
}

void GameDocument::SetShowVariationMarks(bool show) {
    if (GameNode* root = collection.Root()) {
        root->SetValue(PropertyId::ST, show ? u"1" : u"2");
    }
}

}  // namespace kalvano
