#ifndef WNQTLAZYICON_H
#define WNQTLAZYICON_H

#include <QIcon>
#include <QString>

// An icon read from an image file of the given format the first time it is drawn, asked for a pixmap or
// a size, or tested for being null: most runs of a program show no window, and reading the image up
// front costs every run the decoder. Qt's own reader for that format is used, so no image plug-in is
// loaded to guess the format.
QIcon WNQtLazyIcon(const QString& path, const char* format);

#endif
