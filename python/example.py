import sys

import matplotlib.pyplot as plt

import fsb

instance = fsb.Instance.read(sys.argv[1])
results = {program.name: fsb.solve(instance, program.name, iterations=20) for program in fsb.programs()}
for program, result in results.items():
    print(program, result.flowtime)
plan = fsb.schedule(instance, min(results.values(), key=lambda result: result.flowtime).sequence)
for k in range(instance.machines):  # each job in its colour, then hatched while it blocks the machine
    lane = (k - 0.4, 0.8)
    plt.broken_barh(list(zip(plan.start[:, k], plan.finish[:, k] - plan.start[:, k])), lane,
                    facecolors=plt.cm.tab20(plan.sequence % 20), edgecolor="white")
    plt.broken_barh(list(zip(plan.finish[:, k], plan.departure[:, k] - plan.finish[:, k])), lane,
                    facecolor="none", edgecolor="black", linewidth=0, hatch="///")
plt.gca().set(xlabel="time", ylabel="machine", yticks=range(instance.machines))
plt.gca().invert_yaxis()
plt.savefig("schedule.png")
