#pragma once

// The values the options dialog edits, filled before and read after it.

#include "settings/ColorScheme.h"
#include "settings/KeyBindings.h"

class QWidget;

namespace kalvano {

struct OptionsDialog {
    bool showCoordinates = true;
    bool showVariants = true;
    bool showClock = true;
    bool scoreShown = false;
    bool treeShown = false;
    int level = 0;  // passed through unchanged
    int maxLevel = 10;
    bool engineFound = false;    // the engine program exists
    bool engineEnabled = false;  // the user allows it; false after OK when not found
    // The board view's bindings: set from the keys page on OK (and stored).
    KeyBindings* keys = nullptr;
    ColorScheme colors;
    // kLanguageFromSystem, kLanguageRussian or kLanguageEnglish; a change
    // is stored on OK and takes effect at the next start.
    int language = 0;

    int Show(QWidget* owner);
};

}  // namespace kalvano
