import { defineConfig } from "vitest/config";
import { bundledPackages } from "./build-tools/bundledPackages";

// The page is served from the root of its own scheme, so assets are referenced as
// /assets/... and /brand/...; one script and one style sheet, no code splitting.
export default defineConfig({
  base: "/",
  plugins: [bundledPackages()],
  worker: { plugins: () => [bundledPackages.worker()] },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    cssCodeSplit: false,
    modulePreload: false,
    rollupOptions: {
      output: {
        entryFileNames: "assets/[name]-[hash].js",
        assetFileNames: "assets/[name]-[hash][extname]",
      },
    },
  },
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.{ts,tsx}"],
    setupFiles: ["src/testing/jsdomLayout.ts"],
    // The style sheets an export inlines are read as text, as the build reads them.
    css: { include: [/lightTheme\.css/, /preview\.css/] },
  },
});
