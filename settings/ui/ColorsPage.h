#pragma once

// The options page "Цвета" (template 271).

#include "dialogs/DialogBuilder.h"
#include "settings/ColorScheme.h"

class QFrame;
class QListWidget;
class QSlider;
class QSpinBox;

namespace kalvano {

// "Цвета": items 0..17 of the colour scheme in a list drawn by the page,
// with R, G and B as spins and track bars kept in step, and a preview.
class ColorsPage final : public TemplatePage {
  public:
    static constexpr int kListedColors = 18;  // the tree colours are not edited here

    ColorsPage(const ColorScheme& colors, QWidget* parent);
    const ColorScheme& Colors() const { return colors_; }

    QListWidget* List() const;
    QSpinBox* Spin(int component) const;  // 0 red, 1 green, 2 blue
    QSlider* TrackBar(int component) const;
    QFrame* Preview() const;

    void SelectItem(int index);
    void ResetToDefaults();

  private:
    void TakeFrom(bool fromSpins);
    void ShowSelected();
    void RefreshPreview();

    ColorScheme colors_;
    bool busy_ = false;
};

}  // namespace kalvano
