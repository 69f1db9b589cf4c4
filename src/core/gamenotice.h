#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// One notice of the remote data: a notice button of the main window (type 0: the content is the
// button's style sheet) or an alert shown at start (type 1: the content is its text). The key of a
// start alert, a name and a count joined by "_", limits how often it is shown.
class GameNotice
{
public:
    GameNotice() = default;
    GameNotice(const QString &title, const QString &content, const QString &url, int type, const QString &key)
        : m_title(title), m_content(content), m_url(url), m_type(type), m_key(key)
    {}

    QString title() const { return m_title; }
    QString content() const { return m_content; }
    QString url() const { return m_url; }
    int type() const { return m_type; }
    QString key() const { return m_key; }

    bool operator==(const GameNotice &other) const
    {
        return m_title == other.m_title && m_content == other.m_content && m_url == other.m_url &&
               m_type == other.m_type && m_key == other.m_key;
    }
    bool operator!=(const GameNotice &other) const { return !(*this == other); }

private:
    QString m_title;
    QString m_content;
    QString m_url;
    int m_type = 0;
    QString m_key;
};

Q_DECLARE_METATYPE(GameNotice)
Q_DECLARE_METATYPE(QList<GameNotice>)
