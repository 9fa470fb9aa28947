#include "canvas/tools/grid_max_flow.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace velmora {

GridMaxFlow::GridMaxFlow(int width, int height) : m_stride(width + 2) {
    const std::size_t cells = static_cast<std::size_t>(width + 2) * (height + 2);
    for (int d = 0; d < kDirections; ++d) {
        m_offset[d] = kDy[d] * m_stride + kDx[d];
    }
    m_capacity.assign(kDirections * cells, 0);
    m_terminal.assign(cells, 0);
    m_parent.assign(cells, kFree);
    m_tree.assign(cells, kSourceTree);
    m_stamp.assign(cells, 0);
    m_distance.assign(cells, 0);
    m_next.assign(cells, kUnqueued);
    m_changed.assign(cells, 0);
}

void GridMaxFlow::SetLink(int cell, int direction, double capacity) {
    Out(cell, direction) = capacity;
    In(cell, direction) = capacity;
}

void GridMaxFlow::Activate(int cell) {
    if (m_next[cell] != kUnqueued) {
        return;
    }
    m_next[cell] = cell;
    if (m_last >= 0) {
        m_next[m_last] = cell;
    } else {
        m_first = cell;
    }
    m_last = cell;
}

void GridMaxFlow::Solve() {
    if (m_solved) {
        MendTrees();
    } else {
        PlantTrees();
        m_solved = true;
    }
    int from = 0;
    int direction = 0;
    while (Grow(from, direction)) {
        Augment(from, direction);
        AdoptOrphans();
    }
}

void GridMaxFlow::PlantTrees() {
    // First the paths of one link, from a cell linked to the source to a neighbour linked to
    // the sink, without the trees' upkeep: most of the first flow takes them.
    for (std::size_t i = 0; i < m_terminal.size(); ++i) {
        const int cell = static_cast<int>(i);
        for (int d = 0; d < kDirections && m_terminal[cell] > 0; ++d) {
            const int u = cell + m_offset[d];
            if (m_terminal[u] < 0 && Out(cell, d) > 0) {
                const double flow = std::min({m_terminal[cell], -m_terminal[u], Out(cell, d)});
                Out(cell, d) -= flow;
                In(cell, d) += flow;
                m_terminal[cell] -= flow;
                m_terminal[u] += flow;
            }
        }
    }
    // Every cell linked to a terminal starts a tree of its own; the rest are free.
    for (std::size_t cell = 0; cell < m_terminal.size(); ++cell) {
        if (m_terminal[cell] != 0) {
            m_parent[cell] = kTerminal;
            m_tree[cell] = m_terminal[cell] < 0 ? kSinkTree : kSourceTree;
            m_distance[cell] = 1;
            Activate(static_cast<int>(cell));
        }
    }
}

void GridMaxFlow::MendTrees() {
    // The last solve's trees hold but where a cell's terminal link changed. A cell linked to a
    // terminal becomes a root of the terminal's tree, active if it moved there (from the other
    // tree or from none), for the trees may meet at it now. A root left without a link is an
    // orphan.
    ++m_time;
    m_moved.clear();
    for (const int cell : m_changedCells) {
        m_changed[cell] = 0;
        const double terminal = m_terminal[cell];
        if (terminal == 0) {
            if (m_parent[cell] == kTerminal) {
                MakeOrphan(cell);
            }
            continue;
        }
        const std::uint8_t tree = terminal < 0 ? kSinkTree : kSourceTree;
        const bool moved = m_parent[cell] == kFree || m_tree[cell] != tree;
        m_tree[cell] = tree;
        m_parent[cell] = kTerminal;
        m_stamp[cell] = m_time;
        m_distance[cell] = 1;
        if (moved) {
            m_moved.push_back(cell);
            Activate(cell);
        }
    }
    m_changedCells.clear();
    // A moved cell's neighbours in the other tree are orphans if they were its children, and
    // active if the link between them is open: the path found over it may leave the moved cell
    // free, and the neighbour, adopted or not, must look for the trees' meeting again.
    for (const int cell : m_moved) {
        const std::uint8_t tree = m_tree[cell];
        for (int d = 0; d < kDirections; ++d) {
            const int u = cell + m_offset[d];
            if (m_parent[u] == kFree || m_tree[u] == tree) {
                continue;
            }
            if (m_parent[u] == kDirections - 1 - d) {
                MakeOrphan(u);
            }
            if ((tree == kSourceTree ? Out(cell, d) : In(cell, d)) != 0) {
                Activate(u);
            }
        }
    }
    AdoptOrphans();
}

void GridMaxFlow::AdoptOrphans() {
    ++m_time;
    for (std::size_t i = 0; i < m_orphans.size(); ++i) {
        Adopt(m_orphans[i]);
    }
    m_orphans.clear();
}

bool GridMaxFlow::Grow(int& from, int& direction) {
    while (m_first >= 0) {
        const int v = m_first;
        if (m_parent[v] != kFree) {
            const std::uint8_t tree = m_tree[v];
            for (int d = 0; d < kDirections; ++d) {
                const double capacity = tree == kSourceTree ? Out(v, d) : In(v, d);
                if (capacity == 0) {
                    continue;
                }
                const int u = v + m_offset[d];
                if (m_parent[u] == kFree) {
                    m_tree[u] = tree;
                    m_parent[u] = static_cast<std::uint8_t>(kDirections - 1 - d);
                    m_stamp[u] = m_stamp[v];
                    m_distance[u] = m_distance[v] + 1;
                    Activate(u);
                } else if (m_tree[u] != tree) {
                    // v stays active: it may join the trees again after this path.
                    from = tree == kSourceTree ? v : u;
                    direction = tree == kSourceTree ? d : kDirections - 1 - d;
                    return true;
                } else if (m_distance[u] > m_distance[v] + 1 && m_stamp[u] <= m_stamp[v]) {
                    // A shorter way to the terminal keeps the paths short.
                    m_parent[u] = static_cast<std::uint8_t>(kDirections - 1 - d);
                    m_stamp[u] = m_stamp[v];
                    m_distance[u] = m_distance[v] + 1;
                }
            }
        }
        m_first = m_next[v] == v ? -1 : m_next[v];
        m_next[v] = kUnqueued;
        if (m_first < 0) {
            m_last = -1;
        }
    }
    return false;
}

void GridMaxFlow::Augment(int from, int direction) {
    const int to = from + m_offset[direction];
    double bottleneck = Out(from, direction);
    int root = from;
    for (std::uint8_t p = m_parent[root]; p != kTerminal; p = m_parent[root]) {
        bottleneck = std::min(bottleneck, In(root, p));
        root = root + m_offset[p];
    }
    bottleneck = std::min(bottleneck, m_terminal[root]);
    root = to;
    for (std::uint8_t p = m_parent[root]; p != kTerminal; p = m_parent[root]) {
        bottleneck = std::min(bottleneck, Out(root, p));
        root = root + m_offset[p];
    }
    bottleneck = std::min(bottleneck, -m_terminal[root]);

    Out(from, direction) -= bottleneck;
    In(from, direction) += bottleneck;
    int cell = from;
    for (std::uint8_t p = m_parent[cell]; p != kTerminal; p = m_parent[cell]) {
        Out(cell, p) += bottleneck;
        const int next = cell + m_offset[p];
        if ((In(cell, p) -= bottleneck) == 0) {
            MakeOrphan(cell);
        }
        cell = next;
    }
    if ((m_terminal[cell] -= bottleneck) == 0) {
        MakeOrphan(cell);
    }
    cell = to;
    for (std::uint8_t p = m_parent[cell]; p != kTerminal; p = m_parent[cell]) {
        In(cell, p) += bottleneck;
        const int next = cell + m_offset[p];
        if ((Out(cell, p) -= bottleneck) == 0) {
            MakeOrphan(cell);
        }
        cell = next;
    }
    if ((m_terminal[cell] += bottleneck) == 0) {
        MakeOrphan(cell);
    }
}

void GridMaxFlow::Adopt(int orphan) {
    const std::uint8_t tree = m_tree[orphan];
    int best = -1;
    int bestDistance = INT_MAX;
    for (int d = 0; d < kDirections; ++d) {
        // The link that would carry flow from the neighbour to the orphan in the source tree,
        // from the orphan to the neighbour in the sink tree.
        const double capacity = tree == kSourceTree ? In(orphan, d) : Out(orphan, d);
        if (capacity == 0) {
            continue;
        }
        int u = orphan + m_offset[d];
        if (m_tree[u] != tree || m_parent[u] == kFree) {
            continue;
        }
        // The neighbour's distance to the terminal, if its tree still reaches one.
        int distance = 0;
        for (;;) {
            if (m_stamp[u] == m_time) {
                distance += m_distance[u];
                break;
            }
            const std::uint8_t p = m_parent[u];
            ++distance;
            if (p == kTerminal) {
                m_stamp[u] = m_time;
                m_distance[u] = 1;
                break;
            }
            if (p == kOrphan) {
                distance = INT_MAX - 1;
                break;
            }
            u += m_offset[p];
        }
        if (++distance == INT_MAX) {
            continue;
        }
        if (distance < bestDistance) {
            bestDistance = distance;
            best = d;
        }
        // Mark the way to the terminal with its distances for the next orphans.
        for (u = orphan + m_offset[d]; m_stamp[u] != m_time; u += m_offset[m_parent[u]]) {
            m_stamp[u] = m_time;
            m_distance[u] = --distance;
        }
    }
    if (best >= 0) {
        m_parent[orphan] = static_cast<std::uint8_t>(best);
        m_stamp[orphan] = m_time;
        m_distance[orphan] = bestDistance;
        return;
    }
    // No way back to the terminal: the orphan is free, its children orphans, and neighbours
    // that could reach it are active again.
    m_parent[orphan] = kFree;
    m_stamp[orphan] = 0;
    for (int d = 0; d < kDirections; ++d) {
        const int u = orphan + m_offset[d];
        const std::uint8_t p = m_parent[u];
        if (m_tree[u] != tree || p == kFree) {
            continue;
        }
        const double capacity = tree == kSourceTree ? In(orphan, d) : Out(orphan, d);
        if (capacity != 0) {
            Activate(u);
        }
        if (p == kDirections - 1 - d) {
            MakeOrphan(u);
        }
    }
}

}  // namespace velmora
