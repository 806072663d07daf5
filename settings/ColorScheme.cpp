/*
 * Supplies the default colours and settings names from one table, which the constructor copies
 * into each new scheme.
 */
#include "settings/ColorScheme.h"

namespace kalvano {
namespace {

// Rows must follow ColorScheme::Index, as both are addressed by the same number. Blue comes first:
// 0x0004A0F4 is red 244, green 160, blue 4.
constexpr ColorInfo kColors[ColorScheme::kCount] = {
    {u"clrStatusbar", 0x00660000, 389}, {u"clrN", 0x00CEAFAF, 390},
    {u"clrWhite", 0x00FFFFFF, 391},     {u"clrBlack", 0x0000FFFF, 392},
    {u"clrClock", 0x00CEAFAF, 393},     {u"clrBackgrnd", 0x00FFFFFF, 394},
    {u"clrCoordnt", 0x00666666, 395},   {u"clrBoard", 0x0004A0F4, 396},
    {u"clrGrid", 0x00084860, 397},      {u"clrHosi", 0x00000000, 398},
    {u"clrMove", 0x000000FF, 399},      {u"clrVariant", 0x0000FF00, 400},
    {u"clrMWhite", 0x00FFBBBB, 401},    {u"clrMBlack", 0x00660000, 402},
    {u"clrLWhite", 0x00FFFFFF, 403},    {u"clrLBlack", 0x00000000, 404},
    {u"clrSysMsg", 0x00FF0000, 405},    {u"clrComment", 0x00000000, 406},
    {u"clrLTBckgrnd", 0x00C0C0C0, 407}, {u"clrLTree", 0x00000000, 408},
};

}  // namespace

ColorScheme::ColorScheme() {
    for (int i = 0; i < kCount; ++i) colors_[i] = kColors[i].defaultColor;
}

// The index is not checked; it must be 0 to 19.
const ColorInfo& ColorScheme::Info(int index) {
    return kColors[index];
}

}  // namespace kalvano
