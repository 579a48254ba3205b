# binary-trees: the same work as bintrees.tl.
import sys


def bottom_up(depth):
    if not depth:
        return [None, None]
    depth -= 1
    return [bottom_up(depth), bottom_up(depth)]


def check(tree):
    if tree[0] is None:
        return 1
    return 1 + check(tree[0]) + check(tree[1])


n = int(sys.argv[1]) if len(sys.argv) > 1 else 12
min_depth = 4
max_depth = min_depth + 2 if n < min_depth + 2 else n
stretch = max_depth + 1
print("stretch tree of depth %d\t check: %d" % (stretch, check(bottom_up(stretch))))
long_lived = bottom_up(max_depth)
for d in range(min_depth, max_depth + 1, 2):
    iterations = 2 ** (max_depth - d + min_depth)
    s = 0
    for _ in range(iterations):
        s += check(bottom_up(d))
    print("%d\t trees of depth %d\t check: %d" % (iterations, d, s))
print("long lived tree of depth %d\t check: %d" % (max_depth, check(long_lived)))
