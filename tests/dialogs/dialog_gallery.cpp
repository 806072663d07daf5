// Shows one dialog with sample values, for looking at it on a real display
// (the screenshots under Xvfb): kalvano_dialog_gallery NAME [PAGE], NAME one
// of newgame, gameinfo, movenumber, comment, sgftext, selection, options,
// capture. The dialog stays up until it is closed.

#include <QApplication>
#include <QTabWidget>
#include <cstring>
#include <memory>

#include "dialogs/CommentDialog.h"
#include "dialogs/GameInfoDialog.h"
#include "dialogs/MoveNumberDialog.h"
#include "dialogs/NewGameDialog.h"
#include "model/GameDocument.h"
#include "platform/ScriptedPlatform.h"
#include "settings/ui/KeyCaptureDialog.h"
#include "settings/ui/OptionsDialog.h"
#include "sgf/SgfFile.h"
#include "sgf/ui/GameSelectionDialog.h"
#include "sgf/ui/SgfTextDialog.h"

using namespace kalvano;

// Shows a chosen dialog over a plain owner window and then sits in the event loop. The first
// argument picks the branch and the second a page within it, while the sample document, path and
// key bindings are locals of this function. Those locals and the owner are declared ahead of the
// dialog pointer, so the dialog is destroyed first, while what it was handed is still alive and
// before its parent could delete it. An unknown name leaves with exit code 2 before a dialog is
// built.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const char* name = argc > 1 ? argv[1] : "newgame";
    // atoi gives 0 for text that is not a number, so such a PAGE means page 0.
    int page = argc > 2 ? std::atoi(argv[2]) : 0;
    QWidget owner;
    owner.setGeometry(0, 0, 478, 618);
    owner.setWindowTitle("Kalvano");
    owner.show();

    GameDocument document;
    document.Init();
    // Three games in one collection give the selection dialog several rows; the later two leave
    // most properties out, and the last has no white player at all.
    ReadText(
        document.collection,
        u"(;GM[1]FF[4]SZ[19]GN[Финал]PW[Иванов Пётр]PB[Смирнов Алексей]WR[5d]BR[4d]KM[6.5]RE[W+2.5]"
        u"DT[2026-12-22]PC[Москва]EV[Кубок]GC[Первая строка\nвторая строка];B[pd];W[dp])"
        u"(;GM[1]FF[4]PW[White two]PB[Black two])(;GM[1]FF[4]PB[Только чёрные])");
    document.AdoptCurrentGame(true);
    platform::ScriptedPlatform platform;
    std::u16string path = u"/home/user/game.sgf";
    FileIdentity identity;
    KeyBindings keys;

    std::unique_ptr<QDialog> dialog;
    if (!std::strcmp(name, "newgame")) {
        NewGameDialog d;
        d.document = &document;
        d.blackName = u"Смирнов";
        d.whiteName = u"Иванов";
        // PAGE doubles as the time system here: 1 and 2 pass through, while 0 or no argument
        // becomes 3, so system 0 is not reachable from the command line.
        d.timeSystem = page == 0 ? 3 : page;
        d.mainTime = 5400;
        d.byoYomiTime = 30;
        d.byoYomiCount = 25;
        dialog = std::make_unique<NewGameWindow>(d, &owner);
    } else if (!std::strcmp(name, "gameinfo")) {
        GameInfoDialog d{document.ReadGameInfo()};
        auto w = std::make_unique<GameInfoWindow>(d, &owner);
        // QTabWidget ignores an index it has no tab for, so a PAGE too high leaves the current
        // tab.
        w->Tabs()->setCurrentIndex(page);
        dialog = std::move(w);
    } else if (!std::strcmp(name, "movenumber")) {
        dialog = std::make_unique<MoveNumberWindow>(MoveNumberDialog{57}, &owner);
    } else if (!std::strcmp(name, "comment")) {
        dialog = std::make_unique<CommentWindow>(
            CommentDialog{&document, u"Хороший ход.\nЧёрные лучше."}, &owner);
    } else if (!std::strcmp(name, "sgftext")) {
        dialog =
            std::make_unique<SgfTextWindow>(document.collection, path, identity, platform, &owner);
    } else if (!std::strcmp(name, "selection")) {
        dialog = std::make_unique<GameSelectionWindow>(document.collection, &owner);
    } else if (!std::strcmp(name, "options")) {
        OptionsDialog d;
        keys.Assign(0, 116);  // F5: a key without a name
        d.keys = &keys;
        d.engineFound = true;
        d.engineEnabled = true;
        auto w = std::make_unique<OptionsWindow>(d, &owner);
        w->Tabs()->setCurrentIndex(page);
        dialog = std::move(w);
    } else if (!std::strcmp(name, "capture")) {
        dialog = std::make_unique<KeyCaptureWindow>(&owner);
    } else {
        return 2;
    }
    // Only a template dialog can centre itself, and it does so before show so that it does not
    // jump. Another kind keeps the place the window system gives it.
    if (auto* t = dynamic_cast<TemplateDialog*>(dialog.get())) t->CentreOverOwner();
    dialog->show();
    return app.exec();
}
