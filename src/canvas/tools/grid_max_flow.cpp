#include "canvas/tools/grid_max_flow.h"

#include <algorithm>
#include <climits>

#include "canvas/tools/parallel_items.h"

namespace velmora {

GridMaxFlow::GridMaxFlow(int width, int height)
    : m_width(width), m_height(height), m_stride(width + 2) {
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

void GridMaxFlow::Activate(Search& search, int cell) {
    if (m_next[cell] != kUnqueued) {
        return;
    }
    m_next[cell] = cell;
    if (search.last >= 0) {
        m_next[search.last] = cell;
    } else {
        search.first = cell;
    }
    search.last = cell;
}

void GridMaxFlow::Solve(bool inHalves) {
    const int middle = m_height / 2;
    if (!inHalves || middle < kLeastHalfRows) {
        Search search{-1, -1, m_time, {}};
        if (m_solved) {
            MendTrees(search, m_changedCells);
        } else {
            PlantTrees(search, 0, m_height);
        }
        Run(search);
        Finish({&search});
        return;
    }
    // Each half first finds a flow of its own on a core of its own, the links between them
    // held at their flow so far, then the whole grid goes on from both: the halves' trees
    // hold, and only the cells along the seam look for paths across it.
    std::array<Search, 2> halves{Search{-1, -1, m_time, {}}, Search{-1, -1, m_time, {}}};
    std::array<std::vector<int>, 2> changed;
    for (const int cell : m_changedCells) {
        changed[cell / m_stride - 1 < middle ? 0 : 1].push_back(cell);
    }
    std::vector<double> seam;
    seam.reserve(6 * static_cast<std::size_t>(m_width));
    for (int x = 0; x < m_width; ++x) {
        const int cell = Cell(x, middle - 1);
        for (int d = kDirections - 3; d < kDirections; ++d) {
            seam.push_back(Out(cell, d));
            seam.push_back(In(cell, d));
            Out(cell, d) = 0;
            In(cell, d) = 0;
        }
        // A tree may not cross the seam while it is held.
        for (int half = 0; half < 2; ++half) {
            const int side = half == 0 ? cell : Cell(x, middle);
            const std::uint8_t p = m_parent[side];
            if (p < kDirections && (half == 0 ? p >= kDirections - 3 : p < 3)) {
                MakeOrphan(halves[half], side);
            }
        }
    }
    ForEachItemInParallel(
        2,
        [&](std::size_t half) {
            Search& search = halves[half];
            if (m_solved) {
                MendTrees(search, changed[half]);
            } else {
                PlantTrees(search, half == 0 ? 0 : middle, half == 0 ? middle : m_height);
            }
            Run(search);
        },
        [] {});
    std::size_t kept = 0;
    Search whole{-1, -1, std::max(halves[0].time, halves[1].time), {}};
    for (int x = 0; x < m_width; ++x) {
        const int cell = Cell(x, middle - 1);
        for (int d = kDirections - 3; d < kDirections; ++d) {
            Out(cell, d) = seam[kept++];
            In(cell, d) = seam[kept++];
        }
        for (const int side : {cell, Cell(x, middle)}) {
            if (m_parent[side] != kFree) {
                Activate(whole, side);
            }
        }
    }
    Run(whole);
    Finish({&halves[0], &halves[1], &whole});
}

void GridMaxFlow::Run(Search& search) {
    int from = 0;
    int direction = 0;
    while (Grow(search, from, direction)) {
        Augment(search, from, direction);
        AdoptOrphans(search);
    }
}

void GridMaxFlow::Finish(std::initializer_list<const Search*> searches) {
    for (const Search* search : searches) {
        m_time = std::max(m_time, search->time);
    }
    for (const int cell : m_changedCells) {
        m_changed[cell] = 0;
    }
    m_changedCells.clear();
    m_solved = true;
}

void GridMaxFlow::PlantTrees(Search& search, int top, int bottom) {
    // First the paths of one link, from a cell linked to the source to a neighbour linked to
    // the sink, without the trees' upkeep: most of the first flow takes them.
    for (int y = top; y < bottom; ++y) {
        for (int cell = Cell(0, y); cell < Cell(m_width, y); ++cell) {
            for (int d = 0; d < kDirections && m_terminal[cell] > 0; ++d) {
                const int u = cell + m_offset[d];
                if (Out(cell, d) > 0 && m_terminal[u] < 0) {
                    const double flow = std::min({m_terminal[cell], -m_terminal[u], Out(cell, d)});
                    Out(cell, d) -= flow;
                    In(cell, d) += flow;
                    m_terminal[cell] -= flow;
                    m_terminal[u] += flow;
                }
            }
        }
    }
    // Every cell linked to a terminal starts a tree of its own; the rest are free.
    for (int y = top; y < bottom; ++y) {
        for (int cell = Cell(0, y); cell < Cell(m_width, y); ++cell) {
            if (m_terminal[cell] != 0) {
                m_parent[cell] = kTerminal;
                m_tree[cell] = m_terminal[cell] < 0 ? kSinkTree : kSourceTree;
                m_distance[cell] = 1;
                Activate(search, cell);
            }
        }
    }
}

void GridMaxFlow::MendTrees(Search& search, const std::vector<int>& changed) {
    // The last solve's trees hold but where a cell's terminal link changed. A cell linked to a
    // terminal becomes a root of the terminal's tree, active if it moved there (from the other
    // tree or from none), for the trees may meet at it now. A root left without a link is an
    // orphan.
    ++search.time;
    std::vector<int> moved;
    for (const int cell : changed) {
        const double terminal = m_terminal[cell];
        if (terminal == 0) {
            if (m_parent[cell] == kTerminal) {
                MakeOrphan(search, cell);
            }
            continue;
        }
        const std::uint8_t tree = terminal < 0 ? kSinkTree : kSourceTree;
        const bool moves = m_parent[cell] == kFree || m_tree[cell] != tree;
        m_tree[cell] = tree;
        m_parent[cell] = kTerminal;
        m_stamp[cell] = search.time;
        m_distance[cell] = 1;
        if (moves) {
            moved.push_back(cell);
            Activate(search, cell);
        }
    }
    // A moved cell's neighbours in the other tree are orphans if they were its children, and
    // active if the link between them is open: the path found over it may leave the moved cell
    // free, and the neighbour, adopted or not, must look for the trees' meeting again.
    // (A neighbour over a link closed both ways is neither, nor looked at: it may be across
    // the seam of halves solved at once.)
    for (const int cell : moved) {
        const std::uint8_t tree = m_tree[cell];
        for (int d = 0; d < kDirections; ++d) {
            if (Out(cell, d) == 0 && In(cell, d) == 0) {
                continue;
            }
            const int u = cell + m_offset[d];
            if (m_parent[u] == kFree || m_tree[u] == tree) {
                continue;
            }
            if (m_parent[u] == kDirections - 1 - d) {
                MakeOrphan(search, u);
            }
            if ((tree == kSourceTree ? Out(cell, d) : In(cell, d)) != 0) {
                Activate(search, u);
            }
        }
    }
    AdoptOrphans(search);
}

void GridMaxFlow::AdoptOrphans(Search& search) {
    ++search.time;
    for (std::size_t i = 0; i < search.orphans.size(); ++i) {
        // A cell may have become a root again since it was left an orphan.
        if (m_parent[search.orphans[i]] == kOrphan) {
            Adopt(search, search.orphans[i]);
        }
    }
    search.orphans.clear();
}

bool GridMaxFlow::Grow(Search& search, int& from, int& direction) {
    while (search.first >= 0) {
        const int v = search.first;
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
                    Activate(search, u);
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
        search.first = m_next[v] == v ? -1 : m_next[v];
        m_next[v] = kUnqueued;
        if (search.first < 0) {
            search.last = -1;
        }
    }
    return false;
}

template <bool kSourceSide>
double GridMaxFlow::Bottleneck(int cell, double limit) {
    for (std::uint8_t p = m_parent[cell]; p != kTerminal; p = m_parent[cell]) {
        limit = std::min(limit, kSourceSide ? In(cell, p) : Out(cell, p));
        cell += m_offset[p];
    }
    return std::min(limit, kSourceSide ? m_terminal[cell] : -m_terminal[cell]);
}

template <bool kSourceSide>
void GridMaxFlow::SendAlongTree(Search& search, int cell, double flow) {
    for (std::uint8_t p = m_parent[cell]; p != kTerminal; p = m_parent[cell]) {
        // On the source's side the flow comes from the parent, on the sink's it goes to it.
        double& towardsCell = kSourceSide ? In(cell, p) : Out(cell, p);
        double& backwards = kSourceSide ? Out(cell, p) : In(cell, p);
        backwards += flow;
        const int next = cell + m_offset[p];
        if ((towardsCell -= flow) == 0) {
            MakeOrphan(search, cell);
        }
        cell = next;
    }
    if ((m_terminal[cell] += kSourceSide ? -flow : flow) == 0) {
        MakeOrphan(search, cell);
    }
}

void GridMaxFlow::Augment(Search& search, int from, int direction) {
    const int to = from + m_offset[direction];
    const double bottleneck = Bottleneck<false>(to, Bottleneck<true>(from, Out(from, direction)));
    Out(from, direction) -= bottleneck;
    In(from, direction) += bottleneck;
    SendAlongTree<true>(search, from, bottleneck);
    SendAlongTree<false>(search, to, bottleneck);
}

void GridMaxFlow::Adopt(Search& search, int orphan) {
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
            if (m_stamp[u] == search.time) {
                distance += m_distance[u];
                break;
            }
            const std::uint8_t p = m_parent[u];
            ++distance;
            if (p == kTerminal) {
                m_stamp[u] = search.time;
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
        for (u = orphan + m_offset[d]; m_stamp[u] != search.time; u += m_offset[m_parent[u]]) {
            m_stamp[u] = search.time;
            m_distance[u] = --distance;
        }
    }
    if (best >= 0) {
        m_parent[orphan] = static_cast<std::uint8_t>(best);
        m_stamp[orphan] = search.time;
        m_distance[orphan] = bestDistance;
        return;
    }
    // No way back to the terminal: the orphan is free, its children orphans, and neighbours
    // that could reach it are active again.
    m_parent[orphan] = kFree;
    m_stamp[orphan] = 0;
    for (int d = 0; d < kDirections; ++d) {
        if (Out(orphan, d) == 0 && In(orphan, d) == 0) {
            continue;  // neither a child nor a way in (and perhaps across the seam)
        }
        const int u = orphan + m_offset[d];
        const std::uint8_t p = m_parent[u];
        if (m_tree[u] != tree || p == kFree) {
            continue;
        }
        const double capacity = tree == kSourceTree ? In(orphan, d) : Out(orphan, d);
        if (capacity != 0) {
            Activate(search, u);
        }
        if (p == kDirections - 1 - d) {
            MakeOrphan(search, u);
        }
    }
}

}  // namespace velmora
