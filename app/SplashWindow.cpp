#include "app/SplashWindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <cstring>

#include "app/SplashFade.h"
#include "image/Image.h"
#include "image/SkinImages.h"

namespace kalvano {
namespace {

// A straight-alpha BGRA Image from (or into) a QImage of the same size.
Image ImageFrom(const QImage& source) {
    QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    Image image;
    image.Resize(argb.width(), argb.height());
    for (int y = 0; y < argb.height(); ++y)
        std::memcpy(image.pixels32.get() + static_cast<std::size_t>(y) * argb.width() * 4,
                    argb.constScanLine(y), static_cast<std::size_t>(argb.width()) * 4);
    return image;
}

QImage QImageFrom(const Image& image) {
    QImage result(image.width, image.height, QImage::Format_RGB32);
    for (int y = 0; y < image.height; ++y)
        std::memcpy(result.scanLine(y),
                    image.pixels32.get() + static_cast<std::size_t>(y) * image.width * 4,
                    static_cast<std::size_t>(image.width) * 4);
    return result;
}

// The frame as the 16-bit screen would show it: red >> 3, green >> 2,
// blue >> 3, in one pass.
QImage ToRgb565(const Image& image) {
    QImage frame(image.width, image.height, QImage::Format_RGB16);
    for (int y = 0; y < image.height; ++y) {
        auto* out = reinterpret_cast<std::uint16_t*>(frame.scanLine(y));
        const std::uint8_t* in =
            image.pixels32.get() + static_cast<std::size_t>(y) * image.width * 4;
        for (int x = 0; x < image.width; ++x, in += 4)
            out[x] = static_cast<std::uint16_t>(((in[2] >> 3) << 11) | ((in[1] >> 2) << 5) |
                                                (in[0] >> 3));
    }
    return frame;
}

}  // namespace

std::unique_ptr<SplashWindow> SplashWindow::Create(int pictureId, bool fadeIn) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    // On a dense screen the picture drawn with twice the pixels, shown one
    // to one: the 1× one doubled would show every step of its edges.
    Image picture;
    int density = 1;
    if (ratio >= 1.5 && pictureId < kPictureDoubleDensityOffset &&
        picture.LoadPng(pictureId + kPictureDoubleDensityOffset) && picture.pixels32)
        density = 2;
    else if (!picture.LoadPng(pictureId) || !picture.pixels32)
        return nullptr;
    // The grab is in window pixels and comes back in the screen's own.
    QImage beneath =
        screen ? screen->grabWindow(0, 0, 0, picture.width / density, picture.height / density)
                     .toImage()
               : QImage();
    if (beneath.isNull()) {
        beneath = QImage(picture.width, picture.height, QImage::Format_RGB32);
        beneath.fill(Qt::black);
    }
    beneath = beneath.scaled(picture.width, picture.height, Qt::IgnoreAspectRatio,
                             Qt::FastTransformation);
    Image background = ImageFrom(beneath);
    Image target = ImageFrom(beneath);
    target.DrawImage(0, 0, picture, false);
    std::unique_ptr<SplashWindow> window(new SplashWindow(QImageFrom(target), density));
    window->showing_ = ToRgb565(background);
    window->show();
    if (fadeIn) {
        const std::size_t bytes = static_cast<std::size_t>(target.width) * target.height * 4;
        std::vector<std::uint8_t> steps =
            SplashFadeSteps({target.pixels32.get(), bytes}, {background.pixels32.get(), bytes});
        for (int frame = 0; frame < kSplashFadeFrames; ++frame) {
            SplashFadeAdvance({background.pixels32.get(), bytes}, steps);
            window->showing_ = ToRgb565(background);
            window->repaint();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    window->showing_ = window->target_;
    window->faded_ = true;
    window->repaint();
    return window;
}

SplashWindow::SplashWindow(QImage target, int density)
    : QWidget(nullptr,
              Qt::SplashScreen | Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint),
      target_(std::move(target)),
      density_(density) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    move(0, 0);
    setFixedSize(target_.width() / density_, target_.height() / density_);
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // One picture pixel to one screen pixel at a ratio of 1 or 2; between
    // and beyond, Qt scales it smoothly.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!faded_) {
        painter.drawImage(rect(), showing_);
        return;
    }
    QImage frame = target_;
    // The version is written in window pixels, at the picture's density.
    frame.setDevicePixelRatio(density_);
    QPainter text(&frame);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(9);
    text.setFont(font);
    text.setPen(Qt::black);
    text.drawText(QRect(42, 137, 240 - 42, 320 - 137), Qt::TextWordWrap,
                  QStringLiteral("Version 0.4b"));
    text.end();
    painter.drawImage(rect(), frame);
}

void SplashWindow::mousePressEvent(QMouseEvent* event) {
    event->accept();
}
void SplashWindow::keyPressEvent(QKeyEvent* event) {
    event->accept();
}

}  // namespace kalvano
