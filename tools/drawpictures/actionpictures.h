#pragma once

#include <QImage>

// The actions' pictures: 128 x 128 on a transparent background.
namespace ActionPictures {

QImage connect();
QImage disconnect();
QImage settings();
QImage clear();
QImage applicationExit();

} // namespace ActionPictures
