# fannkuch-redux: the same work as fannkuch.tl.
import sys


def fannkuch(n):
    maxflips, checksum, sign = 0, 0, 1
    p = list(range(n))
    count = p[:]
    while True:
        k = p[0]
        if k:
            q = p[:]
            flips = 1
            kk = q[k]
            while kk:
                q[:k + 1] = q[k::-1]
                flips += 1
                k = kk
                kk = q[kk]
            if flips > maxflips:
                maxflips = flips
            checksum += flips if sign else -flips
        if sign:
            p[0], p[1] = p[1], p[0]
            sign = 0
        else:
            p[1], p[2] = p[2], p[1]
            sign = 1
            r = 2
            while r < n - 1:
                if count[r]:
                    break
                count[r] = r
                p0 = p[0]
                p[:r + 1] = p[1:r + 2]
                p[r + 1] = p0
                r += 1
            if r == n - 1 and not count[r]:
                return checksum, maxflips
            count[r] -= 1


n = int(sys.argv[1]) if len(sys.argv) > 1 else 9
checksum, maxflips = fannkuch(n)
print("%d\nPfannkuchen(%d) = %d" % (checksum, n, maxflips))
