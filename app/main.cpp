#include <QApplication>
#include <QMainWindow>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Kalvano"));
    auto* board = new QWidget(&frame);
    board->setFixedSize(478, 618);
    board->setAutoFillBackground(true);
    QPalette palette = board->palette();
    palette.setColor(QPalette::Window, QColor(0xE0, 0xB0, 0x60));
    board->setPalette(palette);
    frame.setCentralWidget(board);
    frame.show();
    app.exec();
    return 1;
}
