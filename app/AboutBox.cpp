#include "app/AboutBox.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

#include "app/ToolbarPictures.h"
#include "image/SkinImages.h"
#include "model/Engine.h"
#include "platform/QtText.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"

namespace kalvano {
namespace {

constexpr char16_t kVersion[] = u"0.4b";
constexpr char kWebPage[] = "https://kalvano.example.org/";
constexpr char kMail[] = "mailto:team@kalvano.example.org";

QPixmap PictureOf(int id, int width, int height) {
    std::vector<QImage> picture = LoadToolbarPictures(id, 1, 0);
    if (picture.empty()) return {};
    return QPixmap::fromImage(
        picture[0].scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

std::u16string AboutModuleText(const Engine& engine) {
    std::u16string text(LoadString(text::kAboutModules));
    if (engine.Enabled()) {
        text += engine.VersionText();
        if (engine.Connected()) text += LoadString(text::kEngineRunningMark);
    }
    return text;
}

void ShowAboutBox(QWidget* owner, const Engine& engine) {
    QDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("О программе"));
    // The layout is in dialog units of the 8-point dialog font: a quarter
    // of its average character width across, an eighth of its height down.
    QFont dialogFont = dialog.font();
    dialogFont.setPointSize(8);
    dialog.setFont(dialogFont);
    const QFontMetrics metrics(dialogFont);
    const double unitX = (metrics.horizontalAdvance(QStringLiteral(
                              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                              26.0 +
                          1) /
                         2 / 4;
    const double unitY = metrics.height() / 8.0;
    auto du = [unitX, unitY](int x, int y, int w, int h) {
        return QRect(static_cast<int>(x * unitX + 0.5), static_cast<int>(y * unitY + 0.5),
                     static_cast<int>(w * unitX + 0.5), static_cast<int>(h * unitY + 0.5));
    };
    dialog.setFixedSize(du(0, 0, 160, 198).size());

    auto* icon = new QLabel(&dialog);
    icon->setGeometry(du(7, 7, 20, 20));
    icon->setPixmap(PictureOf(kPictureAppIcon, icon->width(), icon->height()));
    auto* name = new QLabel(&dialog);
    name->setGeometry(du(37, 7, 96, 10));
    name->setPixmap(PictureOf(kPictureProgramName, 144, 17));
    auto* version = new QLabel(
        platform::ToQString(std::u16string(LoadString(text::kVersionPrefix)) + kVersion), &dialog);
    version->setObjectName(QStringLiteral("1045"));
    version->setGeometry(du(37, 20, 63, 8));
    auto link = [&dialog](const char* url, const QString& text, QRect where, const char* id) {
        auto* label = new QLabel(
            QStringLiteral("<a href=\"%1\">%2</a>").arg(QString::fromLatin1(url), text), &dialog);
        label->setObjectName(QString::fromLatin1(id));
        label->setTextFormat(Qt::RichText);
        label->setTextInteractionFlags(Qt::TextBrowserInteraction);
        label->setOpenExternalLinks(true);
        label->setWordWrap(true);
        label->setGeometry(where);
    };
    link(kWebPage, QStringLiteral("kalvano.example.org"), du(37, 33, 107, 17), "1048");
    link(kMail, QStringLiteral("team@kalvano.example.org"), du(37, 53, 107, 8), "1047");
    auto* team = new QLabel(QStringLiteral("Команда разработчиков"), &dialog);
    team->setObjectName(QStringLiteral("1046"));
    QFont teamFont(QStringLiteral("Tahoma"));
    teamFont.setPointSize(9);
    teamFont.setWeight(QFont::DemiBold);
    team->setFont(teamFont);
    team->setGeometry(du(37, 67, 107, 10));
    const char16_t* credits[] = {u"Правила и дерево игры", u"Файлы SGF", u"Анализ позиции",
                                 u"Связь с GNU Go", u"Окно и рисунки"};
    int y = 77;
    for (const char16_t* line : credits) {
        auto* label = new QLabel(platform::ToQString(line), &dialog);
        label->setGeometry(du(37, y, 107, 8));
        y += 9;
    }
    auto* modules = new QPlainTextEdit(&dialog);
    modules->setObjectName(QStringLiteral("1004"));
    modules->setReadOnly(true);
    modules->setGeometry(du(7, 127, 145, 54));
    std::u16string text = AboutModuleText(engine);
    // Shown with the edit control's own line breaks.
    QString shown = platform::ToQString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    modules->setPlainText(shown);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    ok->setGeometry(du(63, 184, 34, 12));
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    if (owner) dialog.move(owner->geometry().center() - dialog.rect().center());
    dialog.exec();
}

}  // namespace kalvano
