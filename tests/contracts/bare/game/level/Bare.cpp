// A tree for the child-position check itself: each of these must be reported, and nothing in
// game/contracts or in a comment, like this one: childAt(n, 1).
#include "engine/core/Node.h"

void bare(engine::Node* n) {
    engine::childAt(n, 2);
    engine::childAt(engine::childAt(n, 0), {1, 0});
    n->child(3);
    n->children()[0];
}
