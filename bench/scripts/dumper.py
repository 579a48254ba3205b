# pprint.pformat of the same structure as dumper.tl.
import pprint

data = [{"id": i, "name": "item%d" % i, "score": i / 4, "tags": [i, "t%d" % i]}
        for i in range(10000)]
text = pprint.pformat(data)
print("ok" if text else "empty")
