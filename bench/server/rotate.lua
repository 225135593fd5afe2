-- Rotates over a fixed set of paths; counts statuses other than 200.
local threads = {}
function setup(thread) table.insert(threads, thread) end
paths = {}
counter = 0
bad = 0
function init(args)
  for line in io.lines(os.getenv("PATHS_FILE")) do paths[#paths + 1] = line end
end
function request()
  counter = counter + 1
  return wrk.format("GET", paths[(counter % #paths) + 1])
end
function response(status, headers, body)
  if status ~= 200 then bad = bad + 1 end
end
function done(summary, latency, requests)
  local total = 0
  for _, t in ipairs(threads) do total = total + t:get("bad") end
  io.write(string.format("requests: %d, non-200 responses: %d, socket errors: connect %d read %d write %d timeout %d\n",
    summary.requests, total, summary.errors.connect, summary.errors.read, summary.errors.write, summary.errors.timeout))
end
