import sys

import matplotlib.pyplot as plt

import fsb

instance = fsb.Instance.read_one(sys.argv[1])
results = {program.name: fsb.solve(instance, program.name, iterations=20) for program in fsb.programs()}
for program, result in results.items():
    print(program, result.flowtime)
best = min(results.values(), key=lambda result: result.flowtime)
figure, (chart, curves) = plt.subplots(2, 1, figsize=(10, 8))
fsb.plot.gantt(fsb.schedule(instance, best.sequence), ax=chart)  # hatched while a job blocks its machine
for program, result in results.items():
    fsb.plot.anytime(result, ax=curves, label=program)
figure.savefig("schedule.png")
