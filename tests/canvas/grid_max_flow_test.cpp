// The grid's maximum flow must leave a minimum cut, and the smallest one: the cells the source
// still reaches. Small grids are held to every cut tried in turn, larger ones to OpenCV's
// general graph; both again after the links to the terminals change between solves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc/detail/gcgraph.hpp>

#include "canvas/tools/grid_max_flow.h"

namespace velmora::test {
namespace {

// A grid's links, each once (to the right and to the three neighbours below), and each cell's
// link to the terminals, positive from the source and negative to the sink.
struct Grid {
    int width = 0;
    int height = 0;
    std::vector<double> links;  // kLater a cell
    std::vector<double> terminals;

    static constexpr int kLater = 4;  // GridMaxFlow's directions 4 to 7
    int Cell(int x, int y) const { return y * width + x; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

struct GridCase {
    const char* name;
    int width;
    int height;
    double linkChance;      // how many links have capacity
    double terminalChance;  // how many cells have a link to a terminal
    bool integral;          // small whole capacities, so that many cuts tie; else fractions
};

void PrintTo(const GridCase& c, std::ostream* out) {
    *out << c.name;
}

Grid RandomGrid(const GridCase& c, std::mt19937& random) {
    Grid grid{c.width, c.height, {}, {}};
    std::uniform_real_distribution<double> unit(0, 1);
    const auto capacity = [&] {
        // Fractions of a power of two: sums and differences stay exact, so ties stay ties.
        return c.integral ? static_cast<double>(1 + random() % 5)
                          : std::ldexp(static_cast<double>(1 + random() % 640), -6);
    };
    grid.links.assign(static_cast<std::size_t>(Grid::kLater) * c.width * c.height, 0);
    grid.terminals.assign(static_cast<std::size_t>(c.width) * c.height, 0);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            for (int d = 0; d < Grid::kLater; ++d) {
                const int direction = GridMaxFlow::kDirections - Grid::kLater + d;
                if (grid.Inside(x + GridMaxFlow::kDx[direction], y + GridMaxFlow::kDy[direction]) &&
                    unit(random) < c.linkChance) {
                    grid.links[Grid::kLater * grid.Cell(x, y) + d] = capacity();
                }
            }
            if (unit(random) < c.terminalChance) {
                grid.terminals[grid.Cell(x, y)] = (random() % 2 == 0 ? 1 : -1) * capacity();
            }
        }
    }
    return grid;
}

// Changes some cells' links to the terminals by either sign: some across zero, some to zero.
std::vector<double> TerminalChanges(const Grid& grid, bool integral, std::mt19937& random) {
    std::vector<double> changes(grid.terminals.size(), 0);
    for (std::size_t cell = 0; cell < changes.size(); ++cell) {
        switch (random() % 4) {
            case 0:
                changes[cell] = -grid.terminals[cell];
                break;
            case 1:
                changes[cell] = integral ? static_cast<double>(static_cast<int>(random() % 13) - 6)
                                         : std::ldexp(static_cast<double>(random() % 2001), -7) - 8;
                break;
            default:
                break;
        }
    }
    return changes;
}

double CutValue(const Grid& grid, const std::vector<bool>& sourceSide) {
    double value = 0;
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            const int cell = grid.Cell(x, y);
            const double terminal = grid.terminals[cell];
            value += sourceSide[cell] ? std::max(-terminal, 0.0) : std::max(terminal, 0.0);
            for (int d = 0; d < Grid::kLater; ++d) {
                const int direction = GridMaxFlow::kDirections - Grid::kLater + d;
                const int nx = x + GridMaxFlow::kDx[direction];
                const int ny = y + GridMaxFlow::kDy[direction];
                if (grid.Inside(nx, ny) && sourceSide[cell] != sourceSide[grid.Cell(nx, ny)]) {
                    value += grid.links[Grid::kLater * cell + d];
                }
            }
        }
    }
    return value;
}

// The cut of least value with the fewest cells on the source's side (the minimum cuts' source
// sides are closed under intersection, so it is one of them), by trying every cut.
std::vector<bool> SmallestMinimumCut(const Grid& grid) {
    const int cells = grid.width * grid.height;
    std::vector<bool> best;
    double bestValue = INFINITY;
    for (std::uint32_t set = 0; set < (std::uint32_t{1} << cells); ++set) {
        std::vector<bool> side(static_cast<std::size_t>(cells));
        for (int cell = 0; cell < cells; ++cell) {
            side[cell] = ((set >> cell) & 1) != 0;
        }
        const double value = CutValue(grid, side);
        const double tolerance = 1e-9 * (1 + bestValue);
        if (best.empty() || value < bestValue - tolerance ||
            (value < bestValue + tolerance && std::count(side.begin(), side.end(), true) <
                                                  std::count(best.begin(), best.end(), true))) {
            best = side;
            bestValue = value;
        }
    }
    return best;
}

GridMaxFlow FlowOf(const Grid& grid) {
    GridMaxFlow flow(grid.width, grid.height);
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            const int cell = grid.Cell(x, y);
            for (int d = 0; d < Grid::kLater; ++d) {
                const double capacity = grid.links[Grid::kLater * cell + d];
                if (capacity > 0) {
                    flow.SetLink(flow.Cell(x, y), GridMaxFlow::kDirections - Grid::kLater + d,
                                 capacity);
                }
            }
            flow.AddTerminal(flow.Cell(x, y), grid.terminals[cell]);
        }
    }
    return flow;
}

std::vector<bool> SourceSide(const Grid& grid, const GridMaxFlow& flow) {
    std::vector<bool> side(grid.terminals.size());
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            side[grid.Cell(x, y)] = flow.IsSourceSide(flow.Cell(x, y));
        }
    }
    return side;
}

void ChangeTerminals(Grid& grid, GridMaxFlow& flow, const std::vector<double>& changes) {
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            const int cell = grid.Cell(x, y);
            grid.terminals[cell] += changes[cell];
            flow.AddTerminal(flow.Cell(x, y), changes[cell]);
        }
    }
}

constexpr int kSolves = 4;  // the first solve and the warm ones after terminal changes
constexpr int kSeeds = 12;

class SmallGridMaxFlow : public ::testing::TestWithParam<GridCase> {};

TEST_P(SmallGridMaxFlow, LeavesTheSmallestMinimumCutAgainAfterEachTerminalChange) {
    const GridCase& c = GetParam();
    for (int seed = 0; seed < kSeeds; ++seed) {
        std::mt19937 random(seed);
        Grid grid = RandomGrid(c, random);
        GridMaxFlow flow = FlowOf(grid);
        for (int solve = 0; solve < kSolves; ++solve) {
            SCOPED_TRACE(::testing::Message() << "seed " << seed << ", solve " << solve);
            if (solve > 0) {
                ChangeTerminals(grid, flow, TerminalChanges(grid, c.integral, random));
            }
            flow.Solve();
            const std::vector<bool> ours = SourceSide(grid, flow);
            const std::vector<bool> smallest = SmallestMinimumCut(grid);
            EXPECT_NEAR(CutValue(grid, ours), CutValue(grid, smallest), 1e-9);
            EXPECT_EQ(ours, smallest);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, SmallGridMaxFlow,
                         ::testing::Values(GridCase{"OneCell", 1, 1, 1, 1, true},
                                           GridCase{"Row", 7, 1, 1, 0.8, true},
                                           GridCase{"Column", 1, 7, 0.9, 0.8, false},
                                           GridCase{"Square", 4, 4, 1, 0.6, true},
                                           GridCase{"SquareOfFractions", 4, 4, 1, 0.6, false},
                                           GridCase{"FewLinks", 5, 3, 0.3, 0.7, true},
                                           GridCase{"NoLinks", 4, 3, 0, 0.7, true},
                                           GridCase{"FewTerminals", 4, 4, 0.9, 0.2, true}),
                         [](const ::testing::TestParamInfo<GridCase>& info) {
                             return info.param.name;
                         });

// The maximum flow of OpenCV's general graph with the grid's links, found afresh.
double GeneralMaximumFlow(const Grid& grid) {
    cv::detail::GCGraph<double> general(static_cast<unsigned>(grid.terminals.size()),
                                        static_cast<unsigned>(grid.links.size()));
    for (std::size_t cell = 0; cell < grid.terminals.size(); ++cell) {
        general.addVtx();
    }
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            const int cell = grid.Cell(x, y);
            for (int d = 0; d < Grid::kLater; ++d) {
                const int direction = GridMaxFlow::kDirections - Grid::kLater + d;
                const double capacity = grid.links[Grid::kLater * cell + d];
                if (capacity > 0) {
                    general.addEdges(
                        cell,
                        grid.Cell(x + GridMaxFlow::kDx[direction], y + GridMaxFlow::kDy[direction]),
                        capacity, capacity);
                }
            }
            const double terminal = grid.terminals[cell];
            general.addTermWeights(cell, std::max(terminal, 0.0), std::max(-terminal, 0.0));
        }
    }
    return general.maxFlow();
}

// Grids too large to try every cut: the cut's value is the maximum flow of OpenCV's general
// graph, found afresh after each change (its labels of cells that neither tree reaches are
// those of an earlier solve, no minimum cut after a change). Solved in halves on two cores
// first, the grid has the same least minimum cut.
TEST(GridMaxFlow, LargeGridsCutAtTheMaximumFlowWholeOrInHalves) {
    const GridCase cases[] = {{"Dense", 45, 66, 1, 0.5, false},
                              {"Ties", 50, 80, 0.95, 0.3, true},
                              {"Sparse", 40, 70, 0.5, 0.5, false}};
    for (const GridCase& c : cases) {
        for (int seed = 0; seed < 3; ++seed) {
            std::mt19937 random(seed);
            Grid grid = RandomGrid(c, random);
            GridMaxFlow whole = FlowOf(grid);
            GridMaxFlow halves = FlowOf(grid);
            for (int solve = 0; solve < kSolves; ++solve) {
                SCOPED_TRACE(::testing::Message()
                             << c.name << ", seed " << seed << ", solve " << solve);
                if (solve > 0) {
                    const std::vector<double> changes = TerminalChanges(grid, c.integral, random);
                    Grid unchanged = grid;
                    ChangeTerminals(grid, whole, changes);
                    ChangeTerminals(unchanged, halves, changes);
                }
                whole.Solve();
                halves.Solve(true);
                const double value = GeneralMaximumFlow(grid);
                EXPECT_NEAR(CutValue(grid, SourceSide(grid, whole)), value, 1e-9 * value);
                EXPECT_EQ(SourceSide(grid, halves), SourceSide(grid, whole));
            }
        }
    }
}

}  // namespace
}  // namespace velmora::test
