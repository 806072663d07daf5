/*
 * Builds and runs the modal About box from top to bottom: pictures, version, licence, engine line,
 * links, credits, module text and the OK button. The engine line comes from the Engine object when
 * that knows its version; otherwise the engine program is run once with --version, and a fallback
 * text stands in if that fails too. Missing documentation just leaves out its link. The widgets
 * are children of a dialog on the stack, so they go when the box closes.
 */
#include "app/AboutBox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/ToolbarPictures.h"
#include "engine/EngineProcess.h"
#include "image/SkinImages.h"
#include "model/Engine.h"
#include "platform/QtText.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "text/Text.h"

namespace kalvano {
namespace {

constexpr char16_t kVersion[] = u"0.4b";
constexpr char kGnuGoHomeUrl[] = "https://www.gnu.org/software/gnugo/";

// The documentation installed beside the program (share/doc/kalvano under
// the prefix the executable runs from); empty when it is not there, as in
// a build tree.
QString InstalledDocumentation() {
    const QString prefix = QCoreApplication::applicationDirPath() + QStringLiteral("/..");
    for (const QString& name : {QStringLiteral("README.md"), QStringLiteral("README.md.gz")}) {
        const QFileInfo file(prefix + QStringLiteral("/share/doc/kalvano/") + name);
        // Resolves the /.. and any symbolic links, so /usr/bin/../share/doc/kalvano/README.md is
        // returned as /usr/share/doc/kalvano/README.md. The uncompressed file is tried first and
        // wins when both exist.
        if (file.exists()) return file.canonicalFilePath();
    }
    return {};
}

// GNU Go's name and version as its --version prints them on the first line
// ("GNU Go 3.8"), for the box to show before the engine has been started;
// empty when there is no engine program or it does not answer in time.
QString EngineVersionLine() {
    const std::string program = FindEngineProgram();
    if (program.empty()) return {};
    QProcess probe;
    probe.start(QString::fromStdString(program), {QStringLiteral("--version")});
    // Blocks the caller for up to two seconds. False also covers a program that failed to start,
    // where kill has nothing to do; after a real kill the second wait lets the process end before
    // probe is destroyed.
    if (!probe.waitForFinished(2000)) {
        probe.kill();
        probe.waitForFinished(500);
        return {};
    }
    const QString first = QString::fromUtf8(probe.readAllStandardOutput()).section(u'\n', 0, 0);
    // The prefix test rejects the output of a program that is not GNU Go; trimming then drops a
    // carriage return left before the line break.
    return first.startsWith(QStringLiteral("GNU Go")) ? first.trimmed() : QString();
}

QString Text(int id) {
    return platform::ToQString(LoadString(id));
}

// The size is a box to fit into, not the exact result: a 288 by 68 picture asked for at 144 by 17
// comes out at 72 by 17. With no picture loaded the pixmap is null and its label stays blank.
QPixmap PictureOf(int id, int width, int height) {
    std::vector<QImage> picture = LoadToolbarPictures(id, 1, 0);
    if (picture.empty()) return {};
    return QPixmap::fromImage(
        picture[0].scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

std::u16string AboutModuleText(const Engine& engine) {
    std::u16string text(LoadString(text::kAboutModules));
    // Connected is asked only of an enabled engine, so the running mark can only follow a version
    // text.
    if (engine.Enabled()) {
        text += engine.VersionText();
        if (engine.Connected()) text += LoadString(text::kEngineRunningMark);
    } else {
        text += LoadString(text::kEngineNotFound);
    }
    return text;
}

void ShowAboutBox(QWidget* owner, const Engine& engine) {
    QDialog dialog(owner);
    dialog.setWindowTitle(Text(text::kAboutCaption));
    auto* layout = new QVBoxLayout(&dialog);
    auto* heading = new QHBoxLayout;
    auto* icon = new QLabel(&dialog);
    icon->setPixmap(PictureOf(kPictureAppIcon, 48, 48));
    heading->addWidget(icon);
    auto* name = new QLabel(&dialog);
    name->setPixmap(PictureOf(kPictureProgramName, 144, 17));
    heading->addWidget(name, 1);
    layout->addLayout(heading);

    // Appends a wrapped label to the layout and returns it, so that callers can restyle it; id
    // becomes the object name.
    auto line = [&dialog, layout](const QString& text, const char* id) {
        auto* label = new QLabel(text, &dialog);
        label->setObjectName(QString::fromLatin1(id));
        label->setWordWrap(true);
        layout->addWidget(label);
        return label;
    };
    line(platform::ToQString(FormatText(LoadString(text::kProgramVersion), {kVersion})), "version");
    line(Text(text::kLicence), "licence");
    // The engine says its version once it runs; before that, ask the program.
    QString engineLine = platform::ToQString(engine.VersionText()).trimmed();
    // The bare name without a number counts as no version yet, just like an empty text.
    if (engineLine.isEmpty() || engineLine == QStringLiteral("GNU Go")) {
        const QString probed = EngineVersionLine();
        engineLine = probed.isEmpty() ? Text(text::kEngineNotFound) : probed;
    }
    line(engineLine, "engine");
    // Both values go into one arg call, which fills the markers in a single pass; chained calls
    // could take a percent sequence inside the URL for a marker.
    auto link = [&line](const QString& url, const QString& text, const char* id) {
        QLabel* label =
            line(QStringLiteral("<a href=\"%1\">%2</a>").arg(url, text.toHtmlEscaped()), id);
        label->setTextFormat(Qt::RichText);
        label->setTextInteractionFlags(Qt::TextBrowserInteraction);
        label->setOpenExternalLinks(true);
    };
    const QString documentation = InstalledDocumentation();
    if (!documentation.isEmpty())
        link(QUrl::fromLocalFile(documentation).toString(), Text(text::kDocumentation),
             "documentation");
    link(QString::fromLatin1(kGnuGoHomeUrl), Text(text::kGnuGoHomePage), "gnugo");

    QLabel* team = line(Text(text::kDevelopers), "team");
    QFont teamFont = team->font();
    teamFont.setWeight(QFont::DemiBold);
    team->setFont(teamFont);
    // The five credit texts must have consecutive ids. Their labels share one object name.
    for (int id = text::kFirstCredit; id < text::kFirstCredit + 5; ++id) line(Text(id), "credit");

    auto* modules = new QPlainTextEdit(&dialog);
    modules->setObjectName(QStringLiteral("1004"));
    modules->setReadOnly(true);
    QString shown = platform::ToQString(AboutModuleText(engine));
    // Shown with the edit control's own line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    modules->setPlainText(shown);
    // A fixed height of seven text lines, frame included; longer text scrolls.
    modules->setFixedHeight(modules->fontMetrics().lineSpacing() * 7);
    layout->addWidget(modules);

    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    dialog.setMinimumWidth(dialog.fontMetrics().averageCharWidth() * 44);
    dialog.adjustSize();
    // Runs after adjustSize because it needs the final size. With the owner centred at (500, 400),
    // a 300 by 200 dialog has its own centre at (149, 99) and moves to (351, 301).
    if (owner) dialog.move(owner->frameGeometry().center() - dialog.rect().center());
    dialog.exec();
}

}  // namespace kalvano
