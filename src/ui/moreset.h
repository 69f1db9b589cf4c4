#pragma once

#include "online/requestthread.h"
#include "online/sharedsetlist.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class QGridLayout;
class QGroupBox;
class QPushButton;
namespace Ui {
class MoreSet;
}

// The page of one level's tab.
struct MoreSetPage
{
    QWidget *page = nullptr; // no parent until it becomes a tab
    QGridLayout *layout = nullptr;
};

// One shared set as the window shows it.
struct MoreSetRow
{
    QPushButton *button = nullptr;
    QGroupBox *group = nullptr;
    SharedSetEntry set;
};

// The window of setting sets other users share on the service: one tab per level (11 down to
// 3) with a row per set, whose button downloads the set into the case folder as "<name>.zeq".
// The list comes encrypted under a random key the request carries scrambled. Each request runs
// on a thread of its own, and its answer is handled by what it was sent for, so a refresh
// during a set download mixes nothing up.
class MoreSet : public QWidget
{
    Q_OBJECT
public:
    // A set is a short text: a longer answer is no set.
    static constexpr qint64 MaxSetBytes = 1024 * 1024;
    static constexpr qint64 TimeoutMs = 30000;

    explicit MoreSet(QWidget *parent = nullptr);
    ~MoreSet() override;

    // The folder the sets are stored in: the program folder + "/Corvid/case/".
    static QString caseFolder();
    // A list request or a set download is under way.
    bool isBusy() const { return m_listReply || m_setReply; }

public slots:
    // Clears the window and asks the service for the list.
    void refreshList();

signals:
    // After a set was stored: 0 and an empty text.
    void downRemoteSet(int code, QString name);

private:
    void replyFinished(RequestThread *reply);
    void listFinished(const HttpReply &reply);
    void setFinished(const HttpReply &reply);
    void on_down_clicked(QPushButton *button);
    bool storeSet(const QByteArray &body);
    void removePages();
    MoreSetPage createLevelPage();
    MoreSetRow addSetRow(QGridLayout *layout, int index, const SharedSetEntry &set);

    std::unique_ptr<Ui::MoreSet> m_ui;
    QMap<int, MoreSetPage> m_pages;
    QMap<int, QList<MoreSetRow>> m_rowsByLevel;
    QMap<QPushButton *, MoreSetRow> m_rowsByButton; // the rows shown now
    QPointer<RequestThread> m_listReply;
    QPointer<RequestThread> m_setReply;
    QPointer<QPushButton> m_button; // of the running set download; a refresh may delete it
    QString m_setTarget;
    QString m_listKey;
};
