parts = Parts
part-one = Part one
