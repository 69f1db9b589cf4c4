#pragma once

#include <QString>
#include <QWidget>

// The window of setting sets shared on the service. Not there yet: its list stays empty.
class MoreSet : public QWidget
{
    Q_OBJECT
public:
    explicit MoreSet(QWidget *parent = nullptr);

    void refreshList();

signals:
    void downRemoteSet(int code, QString name);
};
