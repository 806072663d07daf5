#pragma once

// The borderless splash picture shown while the main window is built: it
// fades in over what the screen showed at its place, then stays with the
// version text written over it until start-up closes it. Taps and keys on
// it do nothing.

#include <QImage>
#include <QWidget>
#include <memory>

namespace kalvano {

class SplashWindow final : public QWidget {
  public:
    // Null when the picture cannot be decoded (start-up goes on without).
    // On a screen of 1.5 or more device pixels per pixel the picture drawn
    // at 2× (pictureId + kPictureDoubleDensityOffset) is shown when there is
    // one.
    static std::unique_ptr<SplashWindow> Create(int pictureId, bool fadeIn);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    SplashWindow(QImage target, int density);

    QImage target_;       // the picture blended over the background, in device pixels
    QImage showing_;      // what a paint shows (a fade frame while fading)
    int density_;         // device pixels per window pixel of target_ (1 or 2)
    bool faded_ = false;  // the fade is over: paints show the target and the version
};

}  // namespace kalvano
