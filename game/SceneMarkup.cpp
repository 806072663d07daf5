/*
 * Copies the current node's labels, arrows and lines, and the dimmed points in force there, into
 * the scene to be drawn. Labels, arrows and lines come from that node alone, while dimming is
 * looked for upwards through its parents. Everything is appended, so what the scene already holds
 * stays.
 */
#include "game/SceneMarkup.h"

#include "model/SgfPoint.h"

namespace kalvano {
namespace {

// "xy:zw" as two points of the board.
bool ParsePair(std::u16string_view value, int size, SceneLine& line) {
    // In "aa:cc" the points are characters 0 to 1 and 3 to 4, hence exactly five characters. The
    // line is written only after all checks pass.
    if (value.size() != 5 || value[2] != u':') return false;
    const auto from = ParseSgfPoint(value.substr(0, 2), size);
    const auto to = ParseSgfPoint(value.substr(3), size);
    if (!from || !to || (from->row == to->row && from->col == to->col)) return false;
    // Scene points take the column first, then the row.
    line = {{from->col, from->row}, {to->col, to->row}};
    return true;
}

}  // namespace

void AddNodeMarkup(BoardScene& scene, const GameDocument& document) {
    const GameNode* node = document.collection.Current();
    if (node == nullptr) return;
    const int size = document.board.size;
    for (const NodeProperty& property : node->Properties()) {
        for (std::u16string_view value : property.values) {
            SceneLine line;
            if (property.id == PropertyId::LB) {
                const auto point = ParseSgfPoint(value, size);
                // At least four characters means the text after the colon is never empty: "dd:12"
                // gives the label "12", while "dd:" is dropped.
                if (point && value.size() >= 4 && value[2] == u':')
                    scene.labels.push_back(
                        {{point->col, point->row}, std::u16string(value.substr(3))});
            } else if (property.id == PropertyId::AR && ParsePair(value, size, line)) {
                scene.arrows.push_back(line);
            } else if (property.id == PropertyId::LN && ParsePair(value, size, line)) {
                scene.lines.push_back(line);
            }
        }
    }
    // DD holds until a later node changes it; DD[] clears it.
    for (const GameNode* at = node; at != nullptr; at = at->Parent()) {
        // Only the nearest node with DD counts. The walk ends there even if its values name no
        // point, so an older DD further up cannot show through.
        if (at->FindProperty(PropertyId::DD) < 0) continue;
        for (const NodeProperty& property : at->Properties()) {
            if (property.id != PropertyId::DD) continue;
            for (std::u16string_view value : property.values)
                if (const auto point = ParseSgfListPoint(value, size))
                    scene.dimmed.push_back({point->col, point->row});
        }
        break;
    }
}

}  // namespace kalvano
