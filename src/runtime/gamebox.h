#pragma once

#include "device/engine.h"
#include "runtime/gameboxcontent.h"

#include <QObject>
#include <mutex>

// One emulator instance driven by the program: the box's game context and its engine. The box
// owns both; an engine it is given serves this box's content for the engine's whole life.
class GameBox : public QObject
{
public:
    explicit GameBox(int index, QObject *parent = nullptr)
        : QObject(parent), m_content(new GameBoxContent(index))
    {}
    ~GameBox() override
    {
        delete m_engine;
        delete m_content;
    }
    GameBox(const GameBox &) = delete;
    GameBox &operator=(const GameBox &) = delete;

    GameBoxContent *content() const { return m_content; }
    Engine *engine() const { return m_engine; }

    // Marks the box starting. A capture of the stopped box (Engine::captureToFile on the GUI thread)
    // binds, captures and unbinds the emulator window itself; the start waits until such a capture
    // is over, so the capture never unbinds a box that has started.
    void markStarting()
    {
        if (!m_engine) {
            m_content->setStarting();
            return;
        }
        std::lock_guard<std::mutex> hold(m_engine->captureLock());
        m_content->setStarting();
    }

    // Replaces the engine (the old one is deleted) and ties the new one to this box.
    void setEngine(Engine *engine)
    {
        if (engine == m_engine)
            return;
        delete m_engine;
        m_engine = engine;
        if (m_engine) {
            m_engine->setContent(m_content);
            // The content asks for a zoom-out of the view; the engine's emulator line does it.
            connect(m_content, &GameBoxContent::zoomViewAngle, m_engine, &Engine::on_zoomViewAngle,
                    Qt::DirectConnection);
        }
    }

private:
    GameBoxContent *m_content;
    Engine *m_engine = nullptr;
};
