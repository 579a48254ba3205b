# Overloaded addition, the same work as overload_add.tl: __add__ makes a
# new object each time.
class Counter:
    def __init__(self, v):
        self.v = v

    def __add__(self, other):
        return Counter(self.v + (other.v if isinstance(other, Counter) else other))


acc = Counter(0)
for i in range(1, 1000001):
    acc = acc + 1
print(acc.v)
