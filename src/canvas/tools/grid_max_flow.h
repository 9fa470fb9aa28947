#pragma once

#include <array>
#include <cstdint>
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
    void Solve();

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

    // The residual capacity from cell in direction, and from its neighbour back.
    double& Out(int cell, int direction) { return m_capacity[kDirections * cell + direction]; }
    double& In(int cell, int direction) {
        return m_capacity[kDirections * (cell + m_offset[direction]) + kDirections - 1 - direction];
    }

    void Activate(int cell);
    void MakeOrphan(int cell) {
        m_parent[cell] = kOrphan;
        m_orphans.push_back(cell);
    }
    void PlantTrees();
    void MendTrees();
    void AdoptOrphans();
    // Grows the trees until a link joins them; returns false when none can.
    bool Grow(int& from, int& direction);
    // Sends the path's bottleneck from the source tree's cell over direction to the sink's.
    void Augment(int from, int direction);
    void Adopt(int orphan);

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
    int m_first = -1;
    int m_last = -1;
    int m_time = 0;
    std::vector<int> m_orphans;
    bool m_solved = false;
    std::vector<std::uint8_t> m_changed;  // whether the cell's terminal link changed since
    std::vector<int> m_changedCells;      // the last solve, and those cells
    std::vector<int> m_moved;             // cells whose tree changed
};

}  // namespace velmora
