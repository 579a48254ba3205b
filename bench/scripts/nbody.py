# The five-planet n-body simulation, the same work as nbody.tl.
import math
import sys

pi = 3.141592653589793
solar_mass = 4 * pi * pi
days = 365.24

x = [0, 4.84143144246472090e+00, 8.34336671824457987e+00, 1.28943695621391310e+01,
     1.53796971148509165e+01]
y = [0, -1.16032004402742839e+00, 4.12479856412430479e+00, -1.51111514016986312e+01,
     -2.59193146099879641e+01]
z = [0, -1.03622044471123109e-01, -4.03523417114321381e-01, -2.23307578892655734e-01,
     1.79258772950371181e-01]
vx = [0, 1.66007664274403694e-03 * days, -2.76742510726862411e-03 * days,
      2.96460137564761618e-03 * days, 2.68067772490389322e-03 * days]
vy = [0, 7.69901118419740425e-03 * days, 4.99852801234917238e-03 * days,
      2.37847173959480950e-03 * days, 1.62824170038242295e-03 * days]
vz = [0, -6.90460016972063023e-05 * days, 2.30417297573763929e-05 * days,
      -2.96589568540237556e-05 * days, -9.51592254519715870e-05 * days]
mass = [solar_mass, 9.54791938424326609e-04 * solar_mass, 2.85885980666130812e-04 * solar_mass,
        4.36624404335156298e-05 * solar_mass, 5.15138902046611451e-05 * solar_mass]
n = 5

px = py = pz = 0.0
for i in range(n):
    px += vx[i] * mass[i]
    py += vy[i] * mass[i]
    pz += vz[i] * mass[i]
vx[0] = -px / solar_mass
vy[0] = -py / solar_mass
vz[0] = -pz / solar_mass


def energy():
    e = 0.0
    for i in range(n):
        e += 0.5 * mass[i] * (vx[i] * vx[i] + vy[i] * vy[i] + vz[i] * vz[i])
        for j in range(i + 1, n):
            dx = x[i] - x[j]
            dy = y[i] - y[j]
            dz = z[i] - z[j]
            e -= mass[i] * mass[j] / math.sqrt(dx * dx + dy * dy + dz * dz)
    return e


def advance(dt):
    for i in range(n):
        for j in range(i + 1, n):
            dx = x[i] - x[j]
            dy = y[i] - y[j]
            dz = z[i] - z[j]
            d2 = dx * dx + dy * dy + dz * dz
            mag = dt / (d2 * math.sqrt(d2))
            mi = mass[i] * mag
            mj = mass[j] * mag
            vx[i] -= dx * mj
            vy[i] -= dy * mj
            vz[i] -= dz * mj
            vx[j] += dx * mi
            vy[j] += dy * mi
            vz[j] += dz * mi
    for i in range(n):
        x[i] += dt * vx[i]
        y[i] += dt * vy[i]
        z[i] += dt * vz[i]


print("%.15g" % energy())
for step in range(int(sys.argv[1]) if len(sys.argv) > 1 else 50000):
    advance(0.01)
print("%.15g" % energy())
