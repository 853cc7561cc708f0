import sys

import matplotlib.pyplot as plt

import fsb

instance = fsb.Instance.read(sys.argv[1])
results = {program: fsb.solve(instance, program, iterations=20) for program in ("varnel", "tosken")}
for program, result in results.items():
    print(program, result.flowtime)
plan = fsb.schedule(instance, min(results.values(), key=lambda result: result.flowtime).sequence)
for k in range(instance.machines):  # processing in colour, blocked time in grey
    plt.broken_barh(list(zip(plan.start[:, k], plan.finish[:, k] - plan.start[:, k])), (k - 0.4, 0.8))
    plt.broken_barh(list(zip(plan.finish[:, k], plan.departure[:, k] - plan.finish[:, k])), (k - 0.4, 0.8), color="grey")
plt.xlabel("time")
plt.ylabel("machine")
plt.savefig("schedule.png")
