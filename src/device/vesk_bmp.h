#pragma once

#include <QImage>
#include <QString>
#include <opencv2/core.hpp>

class VeskBuffers;

// Conversions between the pictures the program meets and OpenCV images: 8-bit channels in
// blue, green, red order, rows top-down. An empty cv::Mat stands for "no image".

// A complete BMP file held in memory (file header, information header, pixels), as the
// automation server's capture hands it over. Gives a 3-channel image for 24 bits per pixel and
// a 4-channel image for 32; anything else - another bit count, compression, a header field that
// does not fit the buffer's size - gives no image. The bytes are never read past size.
cv::Mat veskBmpToMat(const uchar *data, qint64 size);
// The same on the capture memory of the buffers: the image is valid until their next capture.
cv::Mat veskBmpToMat(const uchar *data, qint64 size, VeskBuffers &buffers);

// A 3-channel image of the picture's pixels; alpha is dropped. A null picture gives no image.
cv::Mat veskQImageToMat(const QImage &image);

// The 3-channel image of a picture file (resource paths allowed, format detected); no image
// when the file does not decode.
cv::Mat veskFileToMat(const QString &path);

// A picture of format RGB888 with the image's pixels (3 or 4 channels; alpha dropped). The
// picture owns its pixels and the image is left as it was.
QImage veskMatToQImage(const cv::Mat &image);
