#pragma once

#include "device/veskbuffers.h"
#include "device/veskmatch.h"
#include "device/veskplace.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector>
#include <opencv2/core.hpp>

class Qdmsoft;

// Picture search for one box: captures a rectangle of the box's emulator window through the
// box's automation object, compares templates from the resources with it by normalised
// correlation, and answers the places whose correlation exceeds a threshold. Also reads numbers
// by matching the glyphs of one screen font (ocrText).
//
// Rectangles are x1, y1, x2, y2 in client pixels of the 517 x 642 game area. The finders grow
// the rectangle by 10 pixels on every side, so a template lying a little outside still counts.
// A template name is a file name under ":/ab/" with ".bmp"; several are joined by "|".
//
// One Vesk belongs to one box and is used from that box's thread only; it keeps its capture and
// matching memory from one search to the next. The template caches are shared by all boxes; they
// are replaced whole, never changed in place, so any thread may read them while another loads or
// releases them.
class Vesk : public QObject
{
    Q_OBJECT

public:
    static constexpr int kAreaWidth = 517;
    static constexpr int kAreaHeight = 642;
    // How far the finders grow a search rectangle on every side.
    static constexpr int kSearchMargin = 10;
    // Matches of different templates whose top-left corners are closer than this (|dx| + |dy|)
    // are one thing on the screen: only the best of them is kept.
    static constexpr int kSameSpotDistance = 40;
    // Glyphs whose left edges are this close are one glyph: only the best is kept.
    static constexpr int kSameGlyphColumns = 2;

    // Creates the box's own automation object, which the Vesk owns.
    explicit Vesk(QObject *parent = nullptr);
    ~Vesk() override;

    Qdmsoft *dmsoft() const { return m_dmsoft; }

    // Whether findPic finds anything (a centre with x above 0).
    bool hasPic(int x1, int y1, int x2, int y2, const QString &names, double sim);
    // The centre of the best match in window coordinates; (0, 0) when nothing matches.
    QPoint findPic(int x1, int y1, int x2, int y2, const QString &names, double sim);
    // The centres of all matches, best first.
    QList<QPoint> findPics(int x1, int y1, int x2, int y2, const QString &names, double sim);
    // As findPics, each item a name, "-" and its own threshold ("ab_world_food_field.bmp-0.6").
    QList<QPoint> findPicsPerSim(int x1, int y1, int x2, int y2, const QString &items);
    // All matches in window coordinates, best first.
    QList<VeskMatch> findPicRects(int x1, int y1, int x2, int y2, const QString &names, double sim);
    // The text of the glyphs of a font group found in the rectangle (not grown), left to right;
    // empty when nothing was read.
    QString ocrText(int x1, int y1, int x2, int y2, const QString &group, double sim);

    // The common core of the finders, on a capture (BMP bytes or image), in capture
    // coordinates, best first.
    static QList<VeskMatch> matchTemplates(const uchar *bmp, qint64 size, const QString &names, double sim);
    static QList<VeskMatch> matchTemplates(const cv::Mat &capture, const QString &names, double sim);
    static QList<VeskMatch> matchTemplatesPerSim(const uchar *bmp, qint64 size, const QString &items);
    static QList<VeskMatch> matchTemplatesPerSim(const cv::Mat &capture, const QString &items);
    // The glyph variant: names under ":/font/", one glyph kept per horizontal position.
    static QList<VeskMatch> matchFontTemplates(const uchar *bmp, qint64 size, const QString &names,
                                               double sim);
    static QList<VeskMatch> matchFontTemplates(const cv::Mat &capture, const QString &names, double sim);
    // Reads the glyphs of a font group on a capture (see ocrText).
    static QString readGlyphs(const cv::Mat &capture, const QString &group, double sim);
    // The places of a correlation map whose value is strictly above sim, best first, with the
    // places around a better one (within the template's size) dropped.
    static QVector<VeskPlace> collectMatches(const cv::Mat &map, int width, int height, double sim);

    // The searches above on the given buffers instead of buffers of their own (as a box's Vesk
    // searches: its buffers are kept from one search to the next).
    static QList<VeskMatch> matchTemplates(const cv::Mat &capture, const QString &names, double sim,
                                           VeskBuffers &buffers);
    static QList<VeskMatch> matchTemplatesPerSim(const cv::Mat &capture, const QString &items,
                                                 VeskBuffers &buffers);
    static QList<VeskMatch> matchFontTemplates(const cv::Mat &capture, const QString &names, double sim,
                                               VeskBuffers &buffers);

    // Whether two equally sized pictures correlate at least at the threshold.
    static bool isSameImage(const QImage &a, const QImage &b, double threshold);

    // Decodes every bitmap under ":/font/" and ":/ab/" into the template cache and groups the
    // glyphs by font. Called once before the boxes run.
    static void loadTemplates();
    // Empties both caches.
    static void releaseTemplates();
    // Replaces both caches at once: loadTemplates does so with the resources, tests with their
    // own pictures.
    static void installTemplates(const QMap<QString, cv::Mat> &cache,
                                 const QMap<QString, QStringList> &groups);
    // The decoded templates by resource path (":/ab/ab_camp.bmp"); an empty image for a file
    // that does not decode.
    static QMap<QString, cv::Mat> templateCache();
    // The glyph file names of every font group; the group is the file name up to its last "_".
    static QMap<QString, QStringList> fontGroups();

private:
    static QString readGlyphs(const cv::Mat &capture, const QString &group, double sim, VeskBuffers &buffers);

    // A capture of the rectangle (x2, y2 one past the last column and row) as an image on the
    // capture buffer, valid until the next capture; empty when the automation object gives no
    // picture.
    cv::Mat capture(int x1, int y1, int x2, int y2);
    // Grows a rectangle by kSearchMargin, clips it to the game area and captures it.
    cv::Mat captureGrown(int x1, int y1, int x2, int y2, QPoint *origin);

    Qdmsoft *m_dmsoft;
    VeskBuffers m_buffers;
};
