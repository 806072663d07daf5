#pragma once

// The twenty board actions that keys can be bound to, and their bindings:
// one key code per action (0: no key), a code bound to one action at most.
// Key codes are the virtual-key numbers the board view uses: 37 left, 38 up,
// 39 right, 40 down, 13 Enter, letters and digits as their upper-case ASCII
// codes, 193..207 the application buttons.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "resources/StringIds.h"

namespace kalvano {

class SettingsStore;

enum class KeyAction {
    GoStart = 0,
    Back10,
    Back,
    Forward,
    Forward10,
    GoEnd,
    Variation,
    VariationStart,
    Delete,
    Pass,
    GoToMove,
    NewGame,
    Open,
    Save,
    PlayMode,
    PositionMode,
    Coordinates,
    ShowScore,
    ShowTree,
    Comments,
};

// One entry of the key-name list (the keys page shows them in this order).
struct KeyName {
    int code;
    int stringId;
};

class KeyBindings {
  public:
    static constexpr int kActionCount = 20;
    static constexpr int kFirstButton = 193;  // application buttons, grabbed as hot keys
    static constexpr int kLastButton = 207;
    static constexpr int kUnknownKeyStringId = text::kUnknownKey;

    KeyBindings();  // the defaults: left, right, down, up on back, forward, variation, its start;
                    // Enter on comments

    static KeyBindings Defaults() { return KeyBindings(); }
    static int DefaultCode(int action);

    // The action's name from the string table ("Назад"), its string id, and
    // the settings value that stores its key ("Key " + name).
    static int ActionStringId(int action);
    static std::u16string_view ActionName(int action);
    static std::u16string ValueName(int action);

    // The eleven named keys, and the name of any code ("Неизвестно" for a
    // code not in the list).
    static std::span<const KeyName> KeyNames();
    static std::u16string_view KeyNameOf(int code);
    // The position of a code in KeyNames, or -1.
    static int KeyNamePosition(int code);

    // The keys page's list entry: the name, then " - [" + key name + "]"
    // when the action has a key.
    std::u16string EntryText(int action) const;

    int Code(int action) const { return codes_[action]; }
    // Binds the code to the action; every other action that had the same
    // code loses it. Code 0 just clears the action.
    void Assign(int action, int code);
    void Clear(int action) { codes_[action] = 0; }
    void ClearAll() { codes_.fill(0); }

    // The actions bound to this code (at most one; empty for 0).
    std::vector<int> ActionsFor(int code) const;
    // The bound codes that are application buttons (193..207), in action
    // order, for grabbing as hot keys.
    std::vector<int> HotKeyCodes() const;
    static bool IsApplicationButton(int code) {
        return code >= kFirstButton && code <= kLastButton;
    }

    // Starts from the defaults and takes each action's stored "Key " + name
    // where the store has it (a 32-bit value). A stored code that two actions
    // share stays with the first of them in table order; a default code that
    // a stored one took is dropped. The store must be open.
    void Read(const SettingsStore& store);
    // Writes all twenty, in table order. The store must be open.
    void Write(SettingsStore& store) const;

    bool operator==(const KeyBindings& other) const = default;

  private:
    std::array<int, kActionCount> codes_;
};

}  // namespace kalvano
