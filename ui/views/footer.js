import { backend } from "../common/backend.js";
import { setText } from "../common/dom.js";
import { formatBytes } from "../common/formatters.js";

export function showVersion({ version, platform }) {
  setText("version", `Morvane ${version} · ${platform}`);
}

function cleanedWithAnyMethod({ fast, safer, safest }) {
  return formatBytes(fast + safer + safest);
}

export async function loadStats() {
  const { today, total } = await backend.invoke("get_stats");
  setText("statsToday", `Cleaned today: ${cleanedWithAnyMethod(today)}`);
  setText("statsTotal", `Total cleaned: ${cleanedWithAnyMethod(total)}`);
}
