/*
 * Fills the new-game dialog's controls from a NewGameDialog record and turns them back into one.
 * The window's constructor fills the lists and fields first and connects the signals last, so the
 * filling itself does not set off the rules that answer a user's change. Those rules hide or show
 * the time controls, rebuild the handicap list for the chosen size and put in a default komi. Read
 * undoes the mappings between list indexes and values, so every list order set in the constructor
 * has its counterpart there. Times the pickers cannot hold are kept aside in the window and handed
 * back if untouched.
 */
#include "dialogs/NewGameDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimeEdit>
#include <algorithm>
#include <cmath>

#include "dialogs/EditText.h"
#include "model/GameDocument.h"
#include "platform/QtText.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "resources/dialogs/ControlIds.h"
#include "text/Text.h"

namespace kalvano {
namespace {

using platform::FromQString;
using platform::ToQString;

// Short local names for the template's control ids, used as the keys of Control and Get below.
enum Control {
    WhiteEdit = control_id::NewGameWhiteName,
    BlackEdit = control_id::NewGameBlackName,
    BoardSizeId = control_id::NewGameBoardSize,
    HandicapLabel = control_id::NewGameHandicapLabel,
    HandicapId = control_id::NewGameHandicap,
    KomiId = control_id::NewGameKomi,
    TimeSystemId = control_id::NewGameTimeSystem,
    MainTimeLabel = control_id::NewGameMainTimeLabel,
    MainTimeId = control_id::NewGameMainTime,
    CountArrows = control_id::NewGamePeriodCountArrows,
    CountEdit = control_id::NewGamePeriodCount,
    CountLabel = control_id::NewGamePeriodCountLabel,
    OvertimeLabel = control_id::NewGamePeriodTimeLabel,
    OvertimeId = control_id::NewGamePeriodTime,
    ComputerGroup = control_id::NewGameComputerGroup,
    ComputerId = control_id::NewGameComputerPlays,
    LevelLabel = control_id::NewGameLevelLabel,
    LevelId = control_id::NewGameLevel,
    RulesLabel = control_id::NewGameRulesLabel,
    RulesId = control_id::NewGameRules,
};

constexpr int kComputerName = text::kComputerName;
// First of four consecutive string ids in the order of timeSystem; the constructor adds the list
// index to it, so the strings must stay together and in that order.
constexpr int kTimeSystemNames = text::kFirstTimeSystemName;
// Also four consecutive ids. Read takes the list index apart bit by bit, so the order of these
// strings carries meaning.
constexpr int kComputerPlaysNames = text::kFirstComputerPlaysName;
constexpr int kStonesFor = text::kStonesFor;
constexpr int kPeriods = text::kPeriods;
constexpr int kByoYomiLabel = 376;  // "Байоми"
constexpr int kCanadianPeriodLabel = text::kCanadianPeriod;
constexpr int kRulesNames = text::kFirstRulesName;
constexpr int kSecondsPerDay = 24 * 3600;
constexpr int kDefaultMaxLevel = 10;

QString Str(int id) {
    return ToQString(LoadString(id));
}

// Only for times of less than a day (PickerCanHold).
QTime PickerTime(int seconds) {
    // 3725 seconds give 3725 / 3600 = 1 hour, 62 % 60 = 2 minutes and 5 seconds: 01:02:05.
    return QTime(seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

int PickerSeconds(const QTimeEdit* picker) {
    QTime t = picker->time();
    return t.hour() * 3600 + t.minute() * 60 + t.second();
}

// A negative time (settings edited by hand) is shown, and taken, as 0.
bool PickerCanHold(int seconds) {
    return seconds < kSecondsPerDay;
}

// PickerCanHold is asked before PickerTime because 86400 seconds would make hour 24, an invalid
// QTime; such times are shown as the last second of the day instead.
void SetupPicker(QTimeEdit* picker, const QString& format, int seconds) {
    picker->setDisplayFormat(format);
    picker->setTimeRange(QTime(0, 0, 0), QTime(23, 59, 59));
    picker->setTime(PickerCanHold(seconds) ? PickerTime(std::max(0, seconds)) : QTime(23, 59, 59));
}

}  // namespace

// Truncates toward zero, so -6.5 splits into -6 and a fraction and reads "-6.5"; rounding down
// would give -7. Infinity and NaN have no whole part to print and come out as "0".
std::u16string KomiText(float komi) {
    std::u16string text;
    if (!std::isfinite(komi)) return u"0";
    double whole = std::trunc(static_cast<double>(komi));
    bool fraction = static_cast<double>(komi) != whole;
    // The whole part alone would lose the sign of -0.5.
    if (fraction && komi < 0 && whole == 0) text = u"-";
    // A float can lie far outside the range of int, where the cast below would be undefined.
    double clamped = std::clamp(whole, -2147483647.0, 2147483647.0);
    text += FormatIntU16(static_cast<int>(clamped));
    if (fraction) text += u".5";
    return text;
}

// The order matters: lists are filled before an index is chosen, the size is set before the
// handicaps that depend on it, and the signals are connected after the values are in place.
NewGameWindow::NewGameWindow(const NewGameDialog& values, QWidget* owner)
    : TemplateDialog(dialog_id::NewGame, owner) {
    int maxLevel = kDefaultMaxLevel;
    if (values.document) {
        engineEnabled_ = values.document->GetEngine().Enabled();
        maxLevel = std::max(0, values.document->GetEngine().MaxLevel());
    }

    // A side the computer plays shows the computer's name from the string table instead of the
    // record's name.
    SetFieldText(Control(BlackEdit), values.blackHuman ? std::u16string_view(values.blackName)
                                                       : LoadString(kComputerName));
    SetFieldText(Control(WhiteEdit), values.whiteHuman ? std::u16string_view(values.whiteName)
                                                       : LoadString(kComputerName));

    QComboBox* sizes = BoardSizeList();
    // Entry i is the size 19 - i: 19x19 is entry 0, 9x9 entry 10 and 5x5 entry 14. Read and
    // ApplyBoardSizeRule count back the same way.
    for (int size = 19; size >= 5; --size) sizes->addItem(QStringLiteral("%1x%1").arg(size));
    sizes->setCurrentIndex(std::clamp(19 - values.boardSize, 0, sizes->count() - 1));

    QComboBox* rules = RulesList();
    for (int i = 0; i < 2; ++i) rules->addItem(Str(kRulesNames + i));
    rules->setCurrentIndex(values.rules == Rules::Chinese ? 1 : 0);

    // Filled for the size below; an entry out of the size's range is none.
    const int handicap = values.handicap >= 2 && values.handicap <= MaxHandicap(values.boardSize)
                             ? values.handicap
                             : 0;
    // The handicap list is empty until this call fills it, so the choice on the next line has to
    // follow it. There is no handicap of 1, so entry 0 is 0 and a handicap h from 2 up is entry h
    // - 1.
    ApplyBoardSizeRule();
    HandicapList()->setCurrentIndex(handicap == 0 ? 0 : handicap - 1);

    // Any komi from -50 to 50 in half points, typed (with a point or, as
    // the Russian keyboard has it, a comma) or chosen.
    QComboBox* komi = KomiBox();
    // Adding the first item to an empty combo box selects it and changes the text, so the record's
    // komi is set after the items.
    komi->addItems({QStringLiteral("0.5"), QStringLiteral("5.5"), QStringLiteral("6.5"),
                    QStringLiteral("7.5")});
    // The pattern checks only the form: up to two digits and a fraction of 0 or 5. It lets "99.5"
    // through; ClampKomi in Read brings the number into range.
    komi->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9]{0,2}([.,][05]?)?")), komi));
    komi->setEditText(ToQString(KomiText(ClampKomi(values.komi))));

    QComboBox* systems = TimeSystemList();
    for (int i = 0; i < 4; ++i) systems->addItem(Str(kTimeSystemNames + i));
    systems->setCurrentIndex(std::clamp(values.timeSystem, 0, 3));

    // The timeChanged signals are connected after both pickers are set; connected earlier, the
    // initial times would count as the user's and a kept time would be lost.
    SetupPicker(MainTimePicker(), QStringLiteral("HH:mm:ss"), values.mainTime);
    if (!PickerCanHold(values.mainTime)) mainTimeKept_ = values.mainTime;
    SetupPicker(OvertimePicker(), QStringLiteral("mm:ss"), values.byoYomiTime);
    if (!PickerCanHold(values.byoYomiTime)) overtimeKept_ = values.byoYomiTime;
    connect(MainTimePicker(), &QTimeEdit::timeChanged, this, [this] { mainTimeTouched_ = true; });
    connect(OvertimePicker(), &QTimeEdit::timeChanged, this, [this] { overtimeTouched_ = true; });

    QSpinBox* count = CountSpin();
    // The range comes before the value, since a spin box starts with 0 to 99 and would cut a count
    // of 150 down to 99.
    count->setRange(1, 999);
    count->setValue(values.byoYomiCount);

    QComboBox* computer = ComputerList();
    for (int i = 0; i < 4; ++i) computer->addItem(Str(kComputerPlaysNames + i));
    computer->setCurrentIndex(0);

    QComboBox* levels = LevelList();
    // Levels start at 0, so the index is the level itself. A level the engine does not offer falls
    // back to 0.
    for (int l = 0; l <= maxLevel; ++l) levels->addItem(QString::number(l));
    levels->setCurrentIndex(values.level < 0 || values.level > maxLevel ? 0 : values.level);

    // A few pixels moved from the template's places: room for three digits
    // in the count and for the pickers' text.
    NudgeControl(CountSpin(), 0, 0, 4, 0);
    NudgeControl(Control(CountLabel), 4, 0, 0, 0);
    // WidenToContents below is given this label's x, so the label has to be moved first.
    NudgeControl(Control(MainTimeLabel), -6, 0, 0, 0);
    NudgeControl(Control(OvertimeLabel), -6, 0, 0, 0);
    NudgeControl(MainTimePicker(), -6, 0, 6, 0);
    NudgeControl(OvertimePicker(), -6, 0, 6, 0);

    // "Канадское" is wider in this system's font than the list was made for.
    WidenToContents(systems, Control(MainTimeLabel)->x());

    // Called once by hand, because the signals connected below report only later changes.
    ApplyTimeSystemRule();
    connect(systems, &QComboBox::currentIndexChanged, this, [this] { ApplyTimeSystemRule(); });
    connect(count, &QSpinBox::valueChanged, this, [this] { ApplyTimeSystemRule(); });
    // Connected only now that the size and handicap are set.
    connect(sizes, &QComboBox::currentIndexChanged, this, [this] { ApplyBoardSizeRule(); });
    // The komi follows a change of handicap or rules, as a new game's
    // default; typed afterwards it stays.
    connect(HandicapList(), &QComboBox::currentIndexChanged, this, [this] { ApplyDefaultKomi(); });
    connect(rules, &QComboBox::currentIndexChanged, this, [this] { ApplyDefaultKomi(); });
}

// Turns the list entry back into a handicap (entry 1 is 2, entry 8 is 9) and overwrites the komi
// text, including one typed before.
void NewGameWindow::ApplyDefaultKomi() {
    const int entry = HandicapList()->currentIndex();
    const int handicap = entry <= 0 ? 0 : entry + 1;
    const Rules rules = RulesList()->currentIndex() == 1 ? Rules::Chinese : Rules::Japanese;
    KomiBox()->setEditText(ToQString(KomiText(DefaultKomi(handicap, rules))));
}

// Absolute time (1) shows the main time alone; byo-yomi (2) and Canadian (3) add the count and the
// period time. Hidden controls keep their values, and Read still reads them.
void NewGameWindow::ApplyTimeSystemRule() {
    int system = TimeSystemList()->currentIndex();
    bool timed = system != 0;
    bool overtime = system == 2 || system == 3;
    Control(MainTimeLabel)->setVisible(timed);
    MainTimePicker()->setVisible(timed);
    for (int id : {OvertimeLabel, OvertimeId, CountLabel, CountEdit})
        Control(id)->setVisible(overtime);
    // "1 период", "3 периода", "5 периодов"; Canadian: "2 камня за" a period.
    CountSpin()->interpretText();
    Get<QLabel>(CountLabel)
        ->setText(
            ToQString(LoadPluralString(system == 3 ? kStonesFor : kPeriods, CountSpin()->value())));
    Get<QLabel>(OvertimeLabel)->setText(Str(system == 3 ? kCanadianPeriodLabel : kByoYomiLabel));
}

// Runs from the constructor with an empty handicap list and again at each change of size. A
// handicap too large for the new size drops to the largest allowed one.
void NewGameWindow::ApplyBoardSizeRule() {
    int size = 19 - BoardSizeList()->currentIndex();
    const int largest = MaxHandicap(size);
    QComboBox* handicaps = HandicapList();
    // The entries are 0, 2, ..., largest, so the last index is largest - 1. With a largest of 4, a
    // former 9 (entry 8) becomes entry 3, which is 4. An empty list gives -1, raised to 0 below.
    const int kept = std::min(handicaps->currentIndex(), std::max(largest - 1, 0));
    {
        // Clearing and refilling move the current index; without the blocker each such step would
        // reach ApplyDefaultKomi and replace the komi.
        const QSignalBlocker quiet(handicaps);
        handicaps->clear();
        handicaps->addItem(QStringLiteral("0"));
        for (int h = 2; h <= largest; ++h) handicaps->addItem(QString::number(h));
    }
    handicaps->setCurrentIndex(std::max(kept, 0));
    Control(HandicapLabel)->setVisible(largest > 0);
    handicaps->setVisible(largest > 0);
    for (int id : {ComputerGroup, ComputerId, LevelLabel, LevelId}) {
        Control(id)->setVisible(size >= 5);
        // Without an enabled engine the computer controls stay in view but greyed, and the
        // computer list keeps the entry 0 it was given, which Read takes as two human players.
        Control(id)->setEnabled(engineEnabled_);
    }
}

// Takes the controls as they stand, shown or hidden, and brings numbers into range on the way.
void NewGameWindow::Read(NewGameDialog& values) const {
    values.blackName = FieldText(Control(BlackEdit));
    values.whiteName = FieldText(Control(WhiteEdit));
    values.boardSize = 19 - BoardSizeList()->currentIndex();
    int entry = HandicapList()->currentIndex();
    values.handicap = entry <= 0 ? 0 : entry + 1;
    if (values.handicap > MaxHandicap(values.boardSize)) values.handicap = 0;
    std::u16string komi = FromQString(KomiBox()->currentText());
    // The validator also accepts a comma, so "6,5" becomes "6.5" before it is read as a number.
    std::replace(komi.begin(), komi.end(), u',', u'.');
    values.komi = ClampKomi(GameDocument::ReadKomi(komi));
    values.rules = RulesList()->currentIndex() == 1 ? Rules::Chinese : Rules::Japanese;
    values.timeSystem = TimeSystemList()->currentIndex();
    // Takes over text still being typed, so that value() below is what the field shows.
    CountSpin()->interpretText();
    values.byoYomiCount = static_cast<std::int16_t>(std::clamp(CountSpin()->value(), 1, 999));
    // A main time of 90000 seconds is shown as 23:59:59; left alone it comes back as 90000, while
    // any change of the picker makes the picker's time count.
    values.mainTime =
        (mainTimeKept_ && !mainTimeTouched_) ? *mainTimeKept_ : PickerSeconds(MainTimePicker());
    values.byoYomiTime =
        (overtimeKept_ && !overtimeTouched_) ? *overtimeKept_ : PickerSeconds(OvertimePicker());
    // Bit 0 of the index is white played by the computer, bit 1 black: 0 is neither, 1 white, 2
    // black and 3 both.
    int c = ComputerList()->currentIndex();
    values.whiteHuman = (c & 1) == 0;
    values.blackHuman = (c & 2) == 0;
    values.level = std::max(0, LevelList()->currentIndex());
}

// This and the following accessors look the control up by id at each call and keep no pointer.
QComboBox* NewGameWindow::BoardSizeList() const {
    return Get<QComboBox>(BoardSizeId);
}
QComboBox* NewGameWindow::HandicapList() const {
    return Get<QComboBox>(HandicapId);
}
QComboBox* NewGameWindow::KomiBox() const {
    return Get<QComboBox>(KomiId);
}
QComboBox* NewGameWindow::TimeSystemList() const {
    return Get<QComboBox>(TimeSystemId);
}
QTimeEdit* NewGameWindow::MainTimePicker() const {
    return Get<QTimeEdit>(MainTimeId);
}
QTimeEdit* NewGameWindow::OvertimePicker() const {
    return Get<QTimeEdit>(OvertimeId);
}
QSpinBox* NewGameWindow::CountSpin() const {
    return Get<QSpinBox>(CountEdit);
}
QComboBox* NewGameWindow::ComputerList() const {
    return Get<QComboBox>(ComputerId);
}
QComboBox* NewGameWindow::LevelList() const {
    return Get<QComboBox>(LevelId);
}
QComboBox* NewGameWindow::RulesList() const {
    return Get<QComboBox>(RulesId);
}

// The same record fills the window and receives what Read returns.
int NewGameDialog::Show(QWidget* owner) {
    return ShowAndRead<NewGameWindow>(*this, owner);
}

}  // namespace kalvano
