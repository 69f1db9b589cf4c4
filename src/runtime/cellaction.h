#pragma once

#include <QPoint>
#include <QString>

class GameBoxContent;

// One click or key press of a scene definition line, followed by its delay.
class CellAction
{
public:
    CellAction(GameBoxContent *content, int sleepMs) : m_sleepMs(sleepMs), m_content(content) {}
    virtual ~CellAction() = default;
    CellAction(const CellAction &) = delete;
    CellAction &operator=(const CellAction &) = delete;

    virtual void act();
    // The action in a readable form, for traces.
    virtual QString describe() const;
    // Sleeps the delay in steps, ending early once the box is no longer running, so a long delay
    // never holds a box that was asked to stop.
    void sleepAfter();

    int sleepMs() const { return m_sleepMs; }

protected:
    GameBoxContent *content() const { return m_content; }

private:
    const int m_sleepMs;
    GameBoxContent *const m_content;
};

class CellActionClick : public CellAction
{
public:
    CellActionClick(GameBoxContent *content, const QPoint &point, int sleepMs);
    void act() override;
    QString describe() const override;

private:
    QPoint m_point;
};

class CellActionKey : public CellAction
{
public:
    CellActionKey(GameBoxContent *content, const QString &keyName, int sleepMs);
    void act() override;
    QString describe() const override;

private:
    QString m_keyName;
};
