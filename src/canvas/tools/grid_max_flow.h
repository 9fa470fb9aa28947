#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace velmora {

// A minimum cut of a grid of cells, each linked to its eight neighbours and to the two
// terminals, found by a maximum flow that grows search trees from both terminals (Boykov and
// Kolmogorov's augmenting paths). The neighbours are implicit, so a cell is a few plain
// numbers: its residual capacity in each direction and to a terminal, and its place in the
// search trees. A cell without links simply never joins a tree. The links to the terminals
// may change between solves: the flow found so far stays, and the next solve goes on from it.
class GridMaxFlow {
public:
    static constexpr int kDirections = 8;
    // Direction d leads to the neighbour (x + kDx[d], y + kDy[d]); 7 - d leads back.
    static constexpr std::array<int, kDirections> kDx{-1, 0, 1, -1, 1, -1, 0, 1};
    static constexpr std::array<int, kDirections> kDy{-1, -1, -1, 0, 0, 1, 1, 1};

    GridMaxFlow(int width, int height);

    int Cell(int x, int y) const { return (y + 1) * m_stride + x + 1; }

    // Sets the capacity between cell and its neighbour in direction, the same both ways; the
    // neighbour must be on the grid.
    void SetLink(int cell, int direction, double capacity);

    // Adds capacity from the source (positive) or towards the sink (negative) to the cell's
    // link with the terminals. Only the difference of its two links matters to the cut.
    void AddTerminal(int cell, double towardsSource) {
        m_terminal[cell] += towardsSource;
        if (m_solved && m_changed[cell] == 0) {
            m_changed[cell] = 1;
            m_changedCells.push_back(cell);
        }
    }

    // Pushes as much more flow as the residual graph takes. A later solve keeps the search
    // trees of the last one and mends them only where the links to the terminals changed.
    // In halves, the grid's upper and lower halves are solved first on two cores; the cut is
    // the same (the least minimum cut, whichever the maximum flow).
    void Solve(bool inHalves = false);

    // Whether the cell is on the source's side of the last solve's minimum cut: whether the
    // source still reaches it through links with capacity left.
    bool IsSourceSide(int cell) const {
        return m_parent[cell] != kFree && m_tree[cell] == kSourceTree;
    }

private:
    // A cell's parent in its search tree: a direction to a neighbour, or one of these.
    static constexpr std::uint8_t kTerminal = kDirections;
    static constexpr std::uint8_t kOrphan = kDirections + 1;
    static constexpr std::uint8_t kFree = kDirections + 2;
    static constexpr std::uint8_t kSourceTree = 0;
    static constexpr std::uint8_t kSinkTree = 1;
    static constexpr int kUnqueued = 0;  // the grid's corner, outside it, is never queued

    static constexpr int kLeastHalfRows = 32;  // fewer, and halves are not worth the threads

    // The active cells of a search in order, its clock for the distances, and its orphans.
    // Halves solved at once each have their own.
    struct Search {
        int first = -1;
        int last = -1;
        int time = 0;
        std::vector<int> orphans;
    };

    // The residual capacity from cell in direction, and from its neighbour back.
    double& Out(int cell, int direction) { return m_capacity[kDirections * cell + direction]; }
    double& In(int cell, int direction) {
        return m_capacity[kDirections * (cell + m_offset[direction]) + kDirections - 1 - direction];
    }

    void Activate(Search& search, int cell);
    void MakeOrphan(Search& search, int cell) {
        m_parent[cell] = kOrphan;
        search.orphans.push_back(cell);
    }
    // Starts the trees of the rows top to bottom (not included) for a first solve.
    void PlantTrees(Search& search, int top, int bottom);
    void MendTrees(Search& search, const std::vector<int>& changed);
    void Run(Search& search);
    // Grows the trees until a link joins them; returns false when none can.
    bool Grow(Search& search, int& from, int& direction);
    // Sends the path's bottleneck from the source tree's cell over direction to the sink's.
    void Augment(Search& search, int from, int direction);
    // The least of limit and the capacities left on the tree path from cell to its terminal,
    // in the direction the flow takes on that side.
    template <bool kSourceSide>
    double Bottleneck(int cell, double limit);
    // Sends flow along the tree path between cell and its terminal; a cell whose link to its
    // parent (or terminal) is used up becomes an orphan.
    template <bool kSourceSide>
    void SendAlongTree(Search& search, int cell, double flow);
    void AdoptOrphans(Search& search);
    void Adopt(Search& search, int orphan);
    void Finish(std::initializer_list<const Search*> searches);

    int m_width;
    int m_height;
    int m_stride;
    std::array<int, kDirections> m_offset{};
    // Per cell, with a frame of cells outside the grid that no link reaches.
    std::vector<double> m_capacity;  // kDirections a cell
    std::vector<double> m_terminal;  // from the source when positive, to the sink when negative
    std::vector<std::uint8_t> m_parent;
    std::vector<std::uint8_t> m_tree;
    std::vector<int> m_stamp;     // when the distance was last known
    std::vector<int> m_distance;  // links to the tree's terminal
    std::vector<int> m_next;      // the next active cell, itself for the last, kUnqueued
    int m_time = 0;               // the latest of the searches' clocks
    bool m_solved = false;
    std::vector<std::uint8_t> m_changed;  // whether the cell's terminal link changed since
    std::vector<int> m_changedCells;      // the last solve, and those cells
};

}  // namespace velmora
