// Players' names in any script are drawn with real glyphs: the status
// font's family has no Chinese, Japanese or Korean characters, and
// fontconfig's fallback (through Qt) must find a font that has them.

#include <gtest/gtest.h>

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include "platform/QtText.h"
#include "tests/view/ViewTestSupport.h"

namespace kalvano {
namespace {

struct ScriptCase {
    const char* name;
    std::u16string text;
};

const ScriptCase kScripts[] = {
    {"Chinese", u"李昌鎬"},       {"Japanese", u"井山裕太 本因坊"},
    {"Korean", u"이세돌 신진서"}, {"Cyrillic", u"Ёжиков Щукин"},
    {"Greek", u"Παπαδόπουλος"},   {"AccentedLatin", u"Čaková Ødegård"},
};

// Every glyph the text is shaped into, with the font it comes from.
std::vector<std::pair<quint32, QString>> Glyphs(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    std::vector<std::pair<quint32, QString>> glyphs;
    for (const QGlyphRun& run : layout.glyphRuns())
        for (quint32 index : run.glyphIndexes())
            glyphs.push_back({index, run.rawFont().familyName()});
    return glyphs;
}

TEST(Glyphs, NamesInEveryScriptHaveRealGlyphs) {
    test::EnsureGuiApp();
    BoardRenderer renderer(96);
    for (const ScriptCase& c : kScripts) {
        SCOPED_TRACE(c.name);
        const QString text = platform::ToQString(c.text);
        const auto glyphs = Glyphs(renderer.StatusFont(), text);
        ASSERT_FALSE(glyphs.empty());
        // Glyph 0 is a font's missing-glyph box.
        for (const auto& [index, family] : glyphs)
            EXPECT_NE(index, 0u) << "a box from " << family.toStdString();
    }
}

// Drawn in the status strip, the three characters of a Chinese name are
// three different shapes, none of them the box a missing character gets.
TEST(Glyphs, ChineseNameDrawnInTheStatusStripIsNotBoxes) {
    test::EnsureGuiApp();
    BoardRenderer renderer = test::MakeRenderer(478, 618, 19);
    const auto ink = [&renderer](const std::u16string& name) {
        BoardScene scene = BoardScene::Empty(19);
        scene.whiteName = name;
        scene.blackName = u"";
        ViewState state;
        renderer.DrawStatusStrip(scene, state);
        const std::uint16_t strip =
            Image::ToRgb565(ColorOf(renderer.Colors(), ColorScheme::StatusBar));
        std::vector<bool> drawn;
        for (int y = 0; y < 16; ++y)
            for (int x = 12; x < 60; ++x) drawn.push_back(renderer.PixelAt(x, y) != strip);
        return drawn;
    };
    const auto box = ink(u"\U000F0000");  // a private-use character no font has
    std::vector<std::vector<bool>> seen;
    for (const char16_t* c : {u"李", u"昌", u"鎬"}) {
        const auto drawn = ink(c);
        EXPECT_GT(std::count(drawn.begin(), drawn.end(), true), 10);
        EXPECT_NE(drawn, box);
        for (const auto& other : seen) EXPECT_NE(drawn, other);
        seen.push_back(drawn);
    }
}

}  // namespace
}  // namespace kalvano
