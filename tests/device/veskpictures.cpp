#include "veskpictures.h"

#include "device/vesk_bmp.h"
#include "screenfixtures.h"

cv::Mat VeskPictures::random(int width, int height, int seed)
{
    return veskQImageToMat(ScreenFixtures::noiseFrame(width, height, quint32(seed)));
}

cv::Mat VeskPictures::noisy(const cv::Mat &picture, int amount, int seed)
{
    cv::Mat noise(picture.size(), CV_16SC3);
    cv::RNG rng(quint64(seed) * 104729 + 3);
    rng.fill(noise, cv::RNG::UNIFORM, -amount, amount + 1);
    cv::Mat wide;
    picture.convertTo(wide, CV_16SC3);
    cv::Mat result;
    cv::Mat(wide + noise).convertTo(result, CV_8UC3);
    return result;
}

cv::Mat VeskPictures::frame()
{
    return cv::Mat(642, 517, CV_8UC3, cv::Scalar(90, 90, 90));
}

void VeskPictures::paste(cv::Mat &frame, const cv::Mat &picture, int x, int y)
{
    picture.copyTo(frame(cv::Rect(x, y, picture.cols, picture.rows)));
}

QImage VeskPictures::toQImage(const cv::Mat &image)
{
    return veskMatToQImage(image).convertToFormat(QImage::Format_RGB32);
}
