// replaced by the real back end
