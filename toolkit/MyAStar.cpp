/*
 * Runs A* over the grid with two helpers: an open set that hands out the cheapest node, and a set
 * of packed cell keys for finished cells. Search owns the nodes in a local deque, while the open
 * set and the Parent links point into it, so neither may outlive the call. A neighbour met for the
 * first time is added; one already open is updated in place when it is reached more cheaply. Once
 * the target is the best open node, the path is read back through the Parent links.
 */
#include "toolkit/MyAStar.h"

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <list>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr std::pair<int, int> kLeft{-1, 0};
constexpr std::pair<int, int> kRight{1, 0};
constexpr std::pair<int, int> kUp{0, -1};
constexpr std::pair<int, int> kDown{0, 1};

// Packs x into the high 32 bits and y into the low 32. The cast through uint32 keeps a negative y
// from spreading its sign over x: (1, -1) becomes 0x00000001FFFFFFFF.
std::int64_t CellKey(int x, int y) {
    return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::int64_t>(static_cast<std::uint32_t>(y));
}

// Open nodes in slots: a removed node frees its slot, an added node takes the
// most recently freed slot or a new one at the end; scans go from the first slot.
class OpenSet {
public:
    bool Empty() const { return count_ == 0; }

    // The node's cell must not be open already: the index holds one slot per cell, so a second
    // node there would hide the first from Find and Remove.
    void Add(MyAStar::Node* node) {
        std::size_t slot;
        if (!freeSlots_.empty()) {
            slot = freeSlots_.back();
            freeSlots_.pop_back();
            slots_[slot] = node;
        } else {
            slot = slots_.size();
            slots_.push_back(node);
        }
        index_[CellKey(node->X, node->Y)] = slot;
        ++count_;
    }

    MyAStar::Node* Find(int x, int y) const {
        auto it = index_.find(CellKey(x, y));
        return it == index_.end() ? nullptr : slots_[it->second];
    }

    void Remove(MyAStar::Node* node) {
        auto it = index_.find(CellKey(node->X, node->Y));
        if (it == index_.end()) return;
        // Leaves a hole instead of erasing, so the slot numbers in index_ stay right for the other
        // nodes.
        slots_[it->second] = nullptr;
        freeSlots_.push_back(it->second);
        index_.erase(it);
        --count_;
    }

    // Lowest F, then lowest H, then the first met in slot order.
    MyAStar::Node* Best() const {
        MyAStar::Node* best = nullptr;
        for (MyAStar::Node* n : slots_) {
            if (n == nullptr) continue;
            // Strict comparisons keep the earlier slot on a full tie, so the slot reuse in Add
            // also influences which of several equal paths is found.
            if (best == nullptr || n->F < best->F || (n->F == best->F && n->H < best->H)) best = n;
        }
        return best;
    }

private:
    std::vector<MyAStar::Node*> slots_;
    std::vector<std::size_t> freeSlots_;
    std::unordered_map<std::int64_t, std::size_t> index_;
    std::size_t count_ = 0;
};

}  // namespace

MyAStar::MyAStar(ESearchOrder searchOrder) {
    // Stays in force when the order is outside the enum: each neighbour is then the current cell
    // itself, and Search can succeed only when start and target coincide.
    _moveDirections.fill({0, 0});
    SetSearchOrder(searchOrder);
}

void MyAStar::SetSearchOrder(ESearchOrder order) {
    _searchOder = order;
    switch (order) {
        case ESearchOrder::LeftRightUpDown: _moveDirections = {kLeft, kRight, kUp, kDown}; break;
        case ESearchOrder::LeftRightDownUp: _moveDirections = {kLeft, kRight, kDown, kUp}; break;
        case ESearchOrder::RightLeftUpDown: _moveDirections = {kRight, kLeft, kUp, kDown}; break;
        case ESearchOrder::RightLeftDownUp: _moveDirections = {kRight, kLeft, kDown, kUp}; break;
        case ESearchOrder::UpDownLeftRight: _moveDirections = {kUp, kDown, kLeft, kRight}; break;
        case ESearchOrder::UpDownRightLeft: _moveDirections = {kUp, kDown, kRight, kLeft}; break;
        case ESearchOrder::DownUpLeftRight: _moveDirections = {kDown, kUp, kLeft, kRight}; break;
        case ESearchOrder::DownUpRightLeft: _moveDirections = {kDown, kUp, kRight, kLeft}; break;
        default: break;
    }
}

const char* MyAStar::SearchOrderName(ESearchOrder order) {
    switch (order) {
        case ESearchOrder::LeftRightUpDown: return "LeftRightUpDown";
        case ESearchOrder::LeftRightDownUp: return "LeftRightDownUp";
        case ESearchOrder::RightLeftUpDown: return "RightLeftUpDown";
        case ESearchOrder::RightLeftDownUp: return "RightLeftDownUp";
        case ESearchOrder::UpDownLeftRight: return "UpDownLeftRight";
        case ESearchOrder::UpDownRightLeft: return "UpDownRightLeft";
        case ESearchOrder::DownUpLeftRight: return "DownUpLeftRight";
        case ESearchOrder::DownUpRightLeft: return "DownUpRightLeft";
    }
    return "Unknown";
}

std::optional<MyAStar::Path> MyAStar::Search(const Grid& grid, int fromX, int fromY, int toX, int toY) const {
    if (grid.empty() || grid[0].empty()) return std::nullopt;
    const int width = static_cast<int>(grid.size());
    const int height = static_cast<int>(grid[0].size());

    std::deque<Node> nodes;  // stable addresses for Parent links
    OpenSet open;
    std::unordered_set<std::int64_t> closed;

    // The start cell is not checked against the grid, so a search may begin on a wall. Its H and F
    // can stay 0 because it is alone in the open set when picked.
    nodes.push_back(Node{fromX, fromY, 0, 0, 0, nullptr});
    open.Add(&nodes.back());

    while (!open.Empty()) {
        Node* current = open.Best();
        // Tested when a node is picked, not when it is added: the Manhattan estimate never exceeds
        // the real distance, so G is the shortest length by now.
        if (current->X == toX && current->Y == toY) {
            std::list<platform::Vector2> points;
            // Stops at the start cell, which is added separately below; when start and target are
            // the same cell the path has one point.
            for (const Node* n = current; n != nullptr && !(n->X == fromX && n->Y == fromY); n = n->Parent) {
                points.push_front({static_cast<float>(n->X), static_cast<float>(n->Y)});
            }
            points.push_front({static_cast<float>(fromX), static_cast<float>(fromY)});
            return Path(points.begin(), points.end());
        }
        open.Remove(current);
        closed.insert(CellKey(current->X, current->Y));

        for (const auto& [dx, dy] : _moveDirections) {
            const int nx = current->X + dx;
            const int ny = current->Y + dy;
            if (nx < 0 || nx >= width || ny < 0 || ny >= height) continue;
            const auto& column = grid[static_cast<std::size_t>(nx)];
            // A column shorter than the first has walls past its end.
            if (static_cast<std::size_t>(ny) >= column.size() || column[static_cast<std::size_t>(ny)] <= 0) continue;
            if (closed.count(CellKey(nx, ny)) != 0) continue;
            const int g = current->G + 1;
            if (Node* known = open.Find(nx, ny)) {
                // H depends on the cell alone, so it is kept. The node also keeps its slot, since
                // Best reads F afresh on each scan.
                if (g < known->G) {
                    known->G = g;
                    known->Parent = current;
                    known->F = known->H + g;
                }
                continue;
            }
            const int h = std::abs(nx - toX) + std::abs(ny - toY);
            nodes.push_back(Node{nx, ny, g, h, g + h, current});
            open.Add(&nodes.back());
        }
    }
    // Each cell that could be reached is closed. A target that is a wall or lies outside the grid
    // also ends here, unless it is the start.
    return std::nullopt;
}
