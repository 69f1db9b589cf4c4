#pragma once

#include <QRect>
#include <QString>

class GameBoxContent;

// One screen condition of a scene definition line. Rectangles are the line's x1, y1, x2, y2 with
// right and bottom inclusive; the finders get x2 + 1 and y2 + 1.
class CellCondition
{
public:
    explicit CellCondition(GameBoxContent *content) : m_content(content) {}
    virtual ~CellCondition() = default;
    CellCondition(const CellCondition &) = delete;
    CellCondition &operator=(const CellCondition &) = delete;

    // Is the condition true on the current screen.
    virtual bool test();
    // The condition in a readable form, for traces.
    virtual QString describe() const;

protected:
    GameBoxContent *content() const { return m_content; }

private:
    GameBoxContent *const m_content;
};

// Four client coordinates, right and bottom inclusive, as a definition line writes them.
struct CellRect
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A template is found in the rectangle.
class FindBMPCellCondition : public CellCondition
{
public:
    FindBMPCellCondition(GameBoxContent *content, const CellRect &rect, const QString &templateName,
                         double similarity);
    bool test() override;
    QString describe() const override;

private:
    CellRect m_rect;
    QString m_templateName;
    double m_similarity;
};

// A multi-colour shape is found in the rectangle (at an x above 0).
class FindMultiColorCellCondition : public CellCondition
{
public:
    FindMultiColorCellCondition(GameBoxContent *content, const CellRect &rect, const QString &pattern,
                                double similarity);
    bool test() override;
    QString describe() const override;

private:
    CellRect m_rect;
    QString m_pattern;
    double m_similarity;
};

// More than minCount pixels of the colour pattern in the rectangle.
class GetColorNumCellCondition : public CellCondition
{
public:
    GetColorNumCellCondition(GameBoxContent *content, const CellRect &rect, const QString &colour,
                             double similarity, int minCount);
    bool test() override;
    QString describe() const override;

private:
    CellRect m_rect;
    QString m_colour;
    double m_similarity;
    int m_minCount;
};

// A named screen test of the box content; an unknown name is never true.
class FunctionCellCondition : public CellCondition
{
public:
    FunctionCellCondition(GameBoxContent *content, const QString &functionName);
    bool test() override;
    QString describe() const override;

private:
    QString m_functionName;
};
