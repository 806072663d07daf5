/*
 * Keeps one key code per board action, supplies the texts that describe the bindings, and loads
 * and saves them through a SettingsStore. Actions are plain indexes into the parallel tables below
 * and into codes_, so callers pass 0..19. Assign and Read both leave a nonzero code on a single
 * action, so ActionsFor then finds one action at most.
 */
#include "settings/KeyBindings.h"

#include "resources/Strings.h"
#include "settings/SettingsStore.h"

namespace kalvano {
namespace {

constexpr int kActionStrings[KeyBindings::kActionCount] = {309, 340, 341, 342, 343, 344, 345,
                                                           346, 347, 348, 349, 350, 351, 352,
                                                           353, 354, 355, 356, 357, 358};

// Same order as kActionStrings: entries 2 and 3 start with 37 and 39, entries 6 and 7 with 40 and
// 38, entry 19 with 13.
constexpr int kDefaultCodes[KeyBindings::kActionCount] = {0, 0, 37, 39, 0, 0, 40, 38, 0, 0,
                                                          0, 0, 0,  0,  0, 0, 0,  0,  0, 13};

// Code 0 has a name here as well. A code missing from the list can still be bound; KeyNameOf then
// gives the unknown-key text.
constexpr KeyName kKeyNames[] = {
    {0, 359},   {37, 360},  {39, 361},  {38, 362},  {40, 363},  {13, 364},
    {193, 365}, {194, 366}, {195, 367}, {196, 368}, {197, 369},
};

}  // namespace

KeyBindings::KeyBindings() {
    for (int i = 0; i < kActionCount; ++i) codes_[i] = kDefaultCodes[i];
}

int KeyBindings::DefaultCode(int action) {
    return kDefaultCodes[action];
}
int KeyBindings::ActionStringId(int action) {
    return kActionStrings[action];
}
std::u16string_view KeyBindings::ActionName(int action) {
    return LoadString(kActionStrings[action]);
}

std::u16string KeyBindings::ValueName(int action) {
    // Stored names stay Russian whatever the interface's language.
    std::u16string name = u"Key ";
    name.append(LoadReferenceString(kActionStrings[action]));
    return name;
}

std::span<const KeyName> KeyBindings::KeyNames() {
    return kKeyNames;
}

int KeyBindings::KeyNamePosition(int code) {
    for (int i = 0; i < static_cast<int>(std::size(kKeyNames)); ++i)
        if (kKeyNames[i].code == code) return i;
    return -1;
}

std::u16string_view KeyBindings::KeyNameOf(int code) {
    int position = KeyNamePosition(code);
    return LoadString(position < 0 ? kUnknownKeyStringId : kKeyNames[position].stringId);
}

std::u16string KeyBindings::EntryText(int action) const {
    std::u16string text(ActionName(action));
    if (codes_[action] != 0) {
        text += u" - [";
        text.append(KeyNameOf(codes_[action]));
        text += u"]";
    }
    return text;
}

void KeyBindings::Assign(int action, int code) {
    // From the defaults, Assign(0, 37) gives 37 to action 0 and leaves action 2 with 0.
    codes_[action] = code;
    if (code == 0) return;
    for (int other = 0; other < kActionCount; ++other)
        if (other != action && codes_[other] == code) codes_[other] = 0;
}

std::vector<int> KeyBindings::ActionsFor(int code) const {
    std::vector<int> actions;
    // 0 is shared by all unbound actions, so matching it would list them.
    if (code == 0) return actions;
    for (int i = 0; i < kActionCount; ++i)
        if (codes_[i] == code) actions.push_back(i);
    return actions;
}

std::vector<int> KeyBindings::HotKeyCodes() const {
    std::vector<int> codes;
    for (int code : codes_)
        if (IsApplicationButton(code)) codes.push_back(code);
    return codes;
}

void KeyBindings::Read(const SettingsStore& store) {
    std::array<bool, kActionCount> stored{};
    for (int i = 0; i < kActionCount; ++i) {
        codes_[i] = kDefaultCodes[i];
        stored[i] = store.ReadInt(ValueName(i), codes_[i]);
    }
    // Settle codes that two actions share: a stored binding beats a default
    // one, and among equals the first action keeps it.
    for (int i = 0; i < kActionCount; ++i) {
        if (codes_[i] == 0) continue;
        for (int j = i + 1; j < kActionCount; ++j) {
            if (codes_[j] != codes_[i]) continue;
            if (stored[j] && !stored[i]) {
                // Action i has lost its code, so nothing is left to compare. The outer loop
                // reaches j later and settles any further sharing there.
                codes_[i] = 0;
                break;
            }
            codes_[j] = 0;
        }
    }
}

void KeyBindings::Write(SettingsStore& store) const {
    // Zeros are written too: without a stored 0, a cleared action 19 would get its default 13 back
    // in Read.
    for (int i = 0; i < kActionCount; ++i) store.WriteInt(ValueName(i), codes_[i]);
}

}  // namespace kalvano
