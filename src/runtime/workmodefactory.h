#pragma once

#include <functional>

class GameBoxContent;
class QObject;
class WorkMode;

// Makes the main scene's work modes. The runtime cannot see the task layer that implements them,
// so the task layer registers a maker per kind at start-up (tests register scripted ones). A kind
// without a maker gets the base WorkMode, which completes every cycle doing nothing.
//
// Makers are set before boxes are made and read when a main scene is built; both are guarded.
class WorkModeFactory
{
public:
    enum Kind { Normal, Harvest };
    using Maker = std::function<WorkMode *(GameBoxContent *content, QObject *parent)>;

    // Sets the maker of a kind (an empty one restores the base) and answers the previous one.
    static Maker setMaker(Kind kind, Maker maker);
    // A new mode of the kind for the box, owned by parent.
    static WorkMode *create(Kind kind, GameBoxContent *content, QObject *parent);
};

// Sets a maker for the life of a scope and puts the previous one back after it (tests).
class ScopedWorkModeMaker
{
public:
    ScopedWorkModeMaker(WorkModeFactory::Kind kind, WorkModeFactory::Maker maker)
        : m_kind(kind), m_previous(WorkModeFactory::setMaker(kind, std::move(maker)))
    {}
    ~ScopedWorkModeMaker() { WorkModeFactory::setMaker(m_kind, std::move(m_previous)); }
    ScopedWorkModeMaker(const ScopedWorkModeMaker &) = delete;
    ScopedWorkModeMaker &operator=(const ScopedWorkModeMaker &) = delete;

private:
    WorkModeFactory::Kind m_kind;
    WorkModeFactory::Maker m_previous;
};
