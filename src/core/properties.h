#pragma once

#include "core/programexit.h"
#include "core/settingitem.h"
#include "core/settingset.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <mutex>
#include <shared_mutex>

class GameAcct;

// The account-switch state of a box.
enum ChangeAcctFlag : int {
    ChangeAcctWanted = 0,    // the box should switch to another account at its next tick
    ChangeAcctSwitching = 1, // a switch has started and is not finished
    ChangeAcctDone = 2,      // the current account is in the game, or none is left
};
Q_DECLARE_METATYPE(ChangeAcctFlag)

// One game box's view of the settings, its run values and its account slots.
//
// A key is answered from the current account (account-scope keys), then from the box's own
// values (scopes Share and Game), then by the registered default. Changes are kept in memory at
// once and queued; the flusher writes the queue into "cfg.ini" every 2 seconds, and the
// program's way out and the destructor write what is still queued.
//
// Threads: the box thread reads values and sets some, the GUI thread edits, loads and imports,
// the flusher writes the queue, the workstation's worker resets the run state. The box values,
// the run values and the slot list each sit behind a read-write lock (a reload replaces the
// whole map at once), the queue behind its own mutex, held for a whole flush. Account slots are
// never deleted before the Properties object: a rebuild retires the old ones, so a pointer that
// another thread still holds stays valid. The locks are the standard library's, which the thread
// sanitizer can follow.
class Properties : public QObject
{
    Q_OBJECT
public:
    // The number of account slots of every box (also the number of account tabs the main window
    // can show).
    static int accountLimit();

    explicit Properties(int boxIndex, QObject *parent = nullptr);
    ~Properties() override;

    int boxIndex() const { return m_boxIndex; }

    // The value that applies now; the integer 0 for an unregistered key never set.
    QVariant value(const QString &key) const;
    bool boolValue(const QString &key) const { return value(key).toBool(); }
    int intValue(const QString &key) const { return value(key).toInt(); }
    QString stringValue(const QString &key) const { return value(key).toString(); }
    // Sets a box value; queues it for the file when persist is true and the key is registered.
    // An account-scope key is the current account's value (as setAcctValue with the current
    // index); with no current account it is kept in memory only.
    void setValue(const QString &key, const QVariant &value, bool persist);
    // Sets an account's value and queues it (registered keys only); -1 means each of the first
    // "TotalVliadAcctNum" slots. An index outside the slots does nothing.
    void setAcctValue(int acctIndex, const QString &key, const QVariant &value);
    // Reloads the box's values from the file, and adds the stored account values to the slots.
    void loadSettings();
    // Keys of the box values whose text differs from their default's text, in key order.
    QStringList modifiedKeys() const;
    // Replaces group "SHARE_<box>" of the file with the values of a setting-set text (lines of
    // key "=" value) that a box may take (SettingSet::accepted); the caller reloads with
    // loadSettings. Returns what was taken and what was skipped.
    SettingSet::Accepted importShareSettings(const QString &text, const SettingSet::RangeOf &rangeOf = {});
    QList<SettingItem> pendingItems() const;

    QVariant runValue(const QString &key) const;
    QVariant runVariant(const QString &key) const { return runValue(key); }
    bool runBool(const QString &key) const { return runValue(key).toBool(); }
    int runInt(const QString &key) const { return runValue(key).toInt(); }
    QString runString(const QString &key) const { return runValue(key).toString(); }
    void setRunValue(const QString &key, const QVariant &value);
    void putRunValue(const QString &key, const QVariant &value) { setRunValue(key, value); }
    // Adds delta to the run value (absent counts 0) and stores the sum as an int.
    void addRunValue(const QString &key, int delta);
    // Prepares a start: no run values, switch flag wanted, the first "TotalVliadAcctNum" slots'
    // run-time state cleared.
    void resetValidAccts();
    // Creates accountLimit() fresh slots (slot 0 valid) and applies the account list, the
    // mirror flags and the name pictures.
    void buildGameAccts();
    QList<GameAcct *> gameAccts() const;
    // The slot at the current index; nullptr when the index names none.
    GameAcct *currentAcct() const;
    int currentAcctIndex() const { return m_currentAcctIndex.load(); }
    void setCurrentAcctIndex(int acctIndex) { m_currentAcctIndex.store(acctIndex); }

public slots:
    // Writes the queued items into their groups and empties the queue (kept for the next pass
    // when the file cannot be written): every 2 seconds from the flusher, and once more on the
    // way out.
    void onWriteItemsTimer();
    // -1 applies the account list "GameAccts" to every slot; a slot index re-applies that slot's
    // own name (recomputing its valid flag).
    void updateGameAccts(int acctIndex);
    void updateGameAccts() { updateGameAccts(-1); }
    int startHarvestTime() const { return m_startHarvestTime.load(); }
    void setStartHarvestTime(int secs) { m_startHarvestTime.store(secs); }
    void setHarvestMode(int mode) { m_harvestMode.store(mode); }
    int harvestMode() const { return m_harvestMode.load(); }
    void setAllAcctRunValue(const QString &key, bool flag);
    // Marks the slots that have their own copy of the emulator's data disks (-1: every slot).
    void updateMirror(int acctIndex);
    void updateMirror() { updateMirror(-1); }
    // Loads this box's account-name pictures into their slots.
    void updateGameAcctNameImage();
    // Removes the slots' groups from the file and clears their values (-1: every slot).
    void deleteAcctSection(int acctIndex);
    void setChangeAcctFlag(ChangeAcctFlag flag) { m_changeAcctFlag.store(flag); }
    ChangeAcctFlag changeAcctFlag() const { return static_cast<ChangeAcctFlag>(m_changeAcctFlag.load()); }

private:
    QString groupOf(const SettingItem &item) const;
    // onWriteItemsTimer, and a note for the next start when something is left unwritten.
    void writeFinally();

    const int m_boxIndex;

    mutable std::shared_mutex m_valuesLock;
    QMap<QString, QVariant> m_values;

    mutable std::shared_mutex m_runLock;
    QMap<QString, QVariant> m_runValues;

    mutable std::shared_mutex m_slotsLock;
    QList<GameAcct *> m_accts;
    QList<GameAcct *> m_retiredAccts;

    mutable std::mutex m_queueMutex;
    QList<SettingItem> m_queue;
    bool m_writeFailing = false; // under m_queueMutex
    ProgramExit::Registration m_finalWrite;

    std::atomic<int> m_currentAcctIndex{0};
    std::atomic<int> m_startHarvestTime{0};
    std::atomic<int> m_harvestMode{0};
    std::atomic<int> m_changeAcctFlag{ChangeAcctWanted};
};
