#pragma once

#include <opencv2/core.hpp>

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <tuple>

// The spectra of the templates for the transform sizes they were searched on, kept within a
// budget of memory: when it is full, the spectra used longest ago go first. A work cycle searches
// the same few dozen templates on the same few capture sizes over and over; computing their
// spectra again costs several transforms of a capture's size per search.
//
// Shared by every box thread; all calls take the lock. The spectra handed out stay valid while
// the caller holds them, even when they are dropped from the cache meanwhile.
class VeskFrequencyCache
{
public:
    // Which spectra: of which template (its address, while it lives), of which kind, for which
    // transform size.
    struct Key
    {
        const void *owner = nullptr;
        int kind = 0;
        int width = 0;
        int height = 0;

        bool operator<(const Key &other) const
        {
            return std::tie(owner, kind, width, height) <
                   std::tie(other.owner, other.kind, other.width, other.height);
        }
    };

    // What the cache holds and how well it serves, since it was made.
    struct Figures
    {
        size_t bytes = 0;
        size_t entries = 0;
        uint64_t hits = 0;
        uint64_t misses = 0;
        uint64_t evictions = 0;
    };

    explicit VeskFrequencyCache(size_t budgetBytes);

    // The one cache of the program.
    static VeskFrequencyCache &shared();

    // The kept spectra of the key, now the most recently used; an empty image when they are not
    // kept (counted as a miss).
    cv::Mat find(const Key &key);
    // Keeps the spectra as the most recently used, dropping the least recently used until they
    // fit the budget. Spectra larger than the whole budget are not kept.
    void insert(const Key &key, const cv::Mat &spectra);
    // Drops every spectra of the owner (a template that goes).
    void removeOwner(const void *owner);

    Figures figures() const;
    size_t budget() const;
    // A new budget; the spectra used longest ago go until the rest fit it.
    void setBudget(size_t budgetBytes);

private:
    struct Entry
    {
        Key key;
        cv::Mat spectra;
        size_t bytes;
    };
    using Order = std::list<Entry>; // the most recently used first

    void drop(Order::iterator entry);
    void shrinkTo(size_t bytes);

    size_t m_budget;
    mutable std::mutex m_lock;
    Order m_order;
    std::map<Key, Order::iterator> m_index;
    Figures m_figures;
};
