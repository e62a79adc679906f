#pragma once
// The start window's pictures, drawn here in the program's blue-and-white
// look: the background and each picture button's normal and down faces.

#include <QImage>
#include <QString>
#include <QStringList>

#include <future>
#include <vector>

namespace quoba {

// All of them, drawn into images (safe off the main thread): the start
// window paints them while the loading window shows and the bank loads.
struct StartPictures {
    QImage background;
    std::vector<QImage> normal, down;  // one per caption, in order
};
std::future<StartPictures> paint_welcome_pictures_async(const QSize& window, const QSize& button,
                                                          const QStringList& captions);

}  // namespace quoba
